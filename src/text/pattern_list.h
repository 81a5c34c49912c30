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

// What a pattern list holds that MatchesPatternList never reads: a last piece with no closing
// "|" ("|a|b": "b"), or what follows the first empty item ("|a||b|": "b|"). kNone for a text
// that is no list, and for a list that ends with its empty item ("|a||").
struct UnreadPatterns {
    enum class Kind { kNone, kLastItemOpen, kAfterEmptyItem };
    Kind kind = Kind::kNone;
    std::string_view rest;  // the piece never read
};
UnreadPatterns FindUnreadPatterns(std::string_view list);

}  // namespace velmora
