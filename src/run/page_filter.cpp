#include "run/page_filter.h"

#include <algorithm>

#include "text/pattern_list.h"

namespace velmora {
namespace {

// What a web editor keeps beside the pages it publishes (_vti_cnf, _vti_pvt, ...).
constexpr std::string_view kWebEditorMark = "_vti_";

}  // namespace

ExclusionList::ExclusionList(std::string_view patterns) {
    if (!IsPatternList(patterns)) {
        if (!patterns.empty()) fragments_.emplace_back(patterns);
        return;
    }
    std::string_view rest = patterns.substr(1);
    for (;;) {
        const std::size_t bar = rest.find('|');
        if (bar == std::string_view::npos || bar == 0) return;
        fragments_.emplace_back(rest.substr(0, bar));
        rest = rest.substr(bar + 1);
    }
}

bool ExclusionList::Matches(std::string_view name) const {
    return std::any_of(fragments_.begin(), fragments_.end(), [name](const std::string& fragment) {
        return name.find(fragment) != std::string_view::npos;
    });
}

NameVerdict JudgeName(std::string_view name, const ExclusionList& patterns) {
    if (name.empty() || name.front() == '.') return NameVerdict::kHidden;
    if (!patterns.Matches(name)) return NameVerdict::kWalk;
    return name.find(kWebEditorMark) == std::string_view::npos ? NameVerdict::kExcluded
                                                               : NameVerdict::kHidden;
}

}  // namespace velmora
