#pragma once

#include <string>
#include <string_view>

namespace velmora {

// True when `text` is non-empty and starts with "|".
bool IsPatternList(std::string_view text);

// The n-th item (n from 1) of a pattern list; empty when `text` is not a list or has fewer
// than n items. The list ends at the first empty item, and a last item with no closing "|" is
// not read: "|a|b" holds only "a".
std::string PatternListItem(std::string_view text, int n);

// True when `name` contains (byte-exact, case-sensitive) at least one pattern of `patterns`.
// A text that is not a list is one pattern; an empty text never matches.
bool MatchesPatternList(std::string_view name, std::string_view patterns);

}  // namespace velmora
