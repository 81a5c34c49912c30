#pragma once

// The exclusion list that the --exclude options of one command line make together.

#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

// The pattern list (MatchesPatternList) that the --exclude `values` make, in command-line order:
// `defaults` without any; else the first replaces the defaults, each further one adds the items
// it holds, and an empty value clears the list made so far. A value that stands alone (the only
// one, or the only one after an empty one) is taken as given, so a lone fragment may hold "|";
// joined into one list with others, it would be cut there.
std::string CombinedExcludePatterns(const std::vector<std::string>& values,
                                    std::string_view defaults);

// The warning for a --exclude value whose end is never read, as MatchesPatternList reads it: a
// last item with no closing "|", or items after an empty one. Empty when every item counts.
std::string ExcludeWarning(std::string_view value);

}  // namespace velmora::cli
