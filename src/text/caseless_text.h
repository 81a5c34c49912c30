#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// True when the UTF-8 texts are equal once letter case is ignored: ASCII, Latin-1 (À-Þ) and
// Cyrillic (А-Я, Ѐ-Џ) letters fold; everything else must match exactly. Bytes that are not
// valid UTF-8 compare as themselves.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Position of the first item equal to `text` ignoring letter case, as EqualsIgnoreCase; -1
// when there is none.
int FindIgnoreCase(const std::vector<std::string>& items, std::string_view text);

}  // namespace velmora
