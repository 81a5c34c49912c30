#include "cli/exclude_patterns.h"

#include "text/pattern_list.h"
#include "text/text.h"
#include "texts/inputs.h"

namespace velmora::cli {
namespace {

// The items MatchesPatternList reads in `value`: the value itself when it is no list; a list's
// items up to its first empty one, without a last piece that no "|" closes.
void AppendItems(std::string_view value, std::vector<std::string_view>& items) {
    if (!IsPatternList(value)) {
        items.push_back(value);
        return;
    }
    for (std::string_view rest = value.substr(1);;) {
        const std::size_t bar = rest.find('|');
        if (bar == std::string_view::npos || bar == 0) return;
        items.push_back(rest.substr(0, bar));
        rest = rest.substr(bar + 1);
    }
}

}  // namespace

std::string CombinedExcludePatterns(const std::vector<std::string>& values,
                                    std::string_view defaults) {
    if (values.empty()) return std::string(defaults);
    std::size_t first = 0;  // the first value after the last empty one
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].empty()) first = i + 1;
    }
    if (first == values.size()) return {};
    if (first + 1 == values.size()) return values[first];
    std::vector<std::string_view> items;
    for (std::size_t i = first; i < values.size(); ++i) AppendItems(values[i], items);
    if (items.empty()) return {};
    std::string list = "|";
    for (const std::string_view item : items) {
        list += item;
        list += '|';
    }
    return list;
}

std::string ExcludeWarning(std::string_view value) {
    const UnreadPatterns unread = FindUnreadPatterns(value);
    switch (unread.kind) {
        case UnreadPatterns::Kind::kNone:
            return {};
        case UnreadPatterns::Kind::kLastItemOpen:
            return FillTemplate(texts::kExcludeLastItemOpen, {value, unread.rest, value});
        case UnreadPatterns::Kind::kAfterEmptyItem:
            return FillTemplate(texts::kExcludeEndsEarly, {value, unread.rest});
    }
    return {};
}

}  // namespace velmora::cli
