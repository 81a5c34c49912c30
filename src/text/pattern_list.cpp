#include "text/pattern_list.h"

#include <cstddef>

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

UnreadPatterns FindUnreadPatterns(std::string_view list) {
    if (!IsPatternList(list)) return {};
    for (std::string_view rest = list.substr(1);;) {
        const std::size_t bar = rest.find('|');
        if (bar == std::string_view::npos) {
            if (rest.empty()) return {};
            return {UnreadPatterns::Kind::kLastItemOpen, rest};
        }
        if (bar == 0) {
            if (rest.size() == 1) return {};  // "|a||": the empty item only ends the list
            return {UnreadPatterns::Kind::kAfterEmptyItem, rest.substr(1)};
        }
        rest = rest.substr(bar + 1);
    }
}

}  // namespace velmora
