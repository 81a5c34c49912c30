#pragma once

#include <string>
#include <string_view>

namespace velmora::win32 {

// UTF-8 inside the program, UTF-16 at the Windows API. Invalid input becomes U+FFFD rather
// than failing, so a damaged text can still be shown.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// The system's text for an error code (GetLastError, LSTATUS), in UTF-8 without the trailing
// line break; "error N" when the system has none.
std::string SystemMessage(unsigned long code);

}  // namespace velmora::win32
