#include "walk/name_filter.h"

#include "text/pattern_list.h"
#include "text/text.h"

namespace velmora {

bool SkippedByName(std::string_view name, std::string_view patterns) {
    return name.empty() || name.front() == '.' || MatchesPatternList(name, patterns);
}

}  // namespace velmora
