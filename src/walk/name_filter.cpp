#include "walk/name_filter.h"

#include "text/pattern_list.h"

namespace velmora {
namespace {

// What a web editor keeps beside the pages it publishes (_vti_cnf, _vti_pvt, ...).
constexpr std::string_view kWebEditorMark = "_vti_";

}  // namespace

NameVerdict JudgeName(std::string_view name, std::string_view patterns) {
    if (name.empty() || name.front() == '.') return NameVerdict::kHidden;
    if (!MatchesPatternList(name, patterns)) return NameVerdict::kWalk;
    return name.find(kWebEditorMark) == std::string_view::npos ? NameVerdict::kExcluded
                                                               : NameVerdict::kHidden;
}

bool SkippedByName(std::string_view name, std::string_view patterns) {
    return JudgeName(name, patterns) != NameVerdict::kWalk;
}

}  // namespace velmora
