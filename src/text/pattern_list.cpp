#include "text/pattern_list.h"

namespace velmora {

bool IsPatternList(std::string_view text) { return !text.empty() && text.front() == '|'; }

std::string PatternListItem(std::string_view text, int n) {
    if (!IsPatternList(text)) return {};
    std::string_view rest = text.substr(1);
    std::string_view item;
    for (int i = 0; i < n; ++i) {
        const std::size_t bar = rest.find('|');
        if (bar == std::string_view::npos) {
            // A last piece with no closing "|" is not an item; the rest stays as it is.
            item = {};
            continue;
        }
        item = rest.substr(0, bar);
        rest = rest.substr(bar + 1);
    }
    return std::string(item);
}

bool MatchesPatternList(std::string_view name, std::string_view patterns) {
    if (!IsPatternList(patterns)) {
        return !patterns.empty() && name.find(patterns) != std::string_view::npos;
    }
    // Same walk as PatternListItem(patterns, 1), (patterns, 2), ... without re-reading the
    // text from its start for every item.
    std::string_view rest = patterns.substr(1);
    for (;;) {
        const std::size_t bar = rest.find('|');
        if (bar == std::string_view::npos || bar == 0) return false;
        if (name.find(rest.substr(0, bar)) != std::string_view::npos) return true;
        rest = rest.substr(bar + 1);
    }
}

}  // namespace velmora
