#include "text/pattern_list.h"

namespace velmora {

bool IsPatternList(std::string_view text) { return !text.empty() && text.front() == '|'; }

bool MatchesPatternList(std::string_view name, std::string_view patterns) {
    if (!IsPatternList(patterns)) {
        return !patterns.empty() && name.find(patterns) != std::string_view::npos;
    }
    std::string_view rest = patterns.substr(1);
    for (;;) {
        const std::size_t bar = rest.find('|');
        if (bar == std::string_view::npos || bar == 0) return false;
        if (name.find(rest.substr(0, bar)) != std::string_view::npos) return true;
        rest = rest.substr(bar + 1);
    }
}

}  // namespace velmora
