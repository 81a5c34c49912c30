#pragma once

#include <string>
#include <string_view>

namespace velmora {

// `text` made safe to print: names and paths come from the file system, the settings and the
// command line, and a control character in them would be obeyed by a terminal (retitle the
// window, clear the screen, move the cursor over earlier lines) instead of shown. C0 controls
// and DEL become \a, \t, \n, \r, \e or \xHH, C1 controls (U+0080-U+009F) \u0080-\u009F, and
// bytes that are not UTF-8 \xHH (hex digits upper-case). Everything else, "\" included, stays.
std::string EscapeControlCharacters(std::string_view text);

}  // namespace velmora
