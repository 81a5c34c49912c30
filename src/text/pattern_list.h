#pragma once

#include <string_view>

namespace velmora {

// True when `text` is non-empty and starts with "|".
bool IsPatternList(std::string_view text);

// True when `name` contains (byte-exact, case-sensitive) at least one item of the pattern list
// `patterns`. The items stand between bars; the list ends at the first empty item, and a last
// piece with no closing "|" is not an item: "|a|b" holds only "a". A text that is not a list
// is one pattern; an empty text never matches.
bool MatchesPatternList(std::string_view name, std::string_view patterns);

}  // namespace velmora
