#include "walk/page_extensions.h"

#include "text/text.h"

namespace velmora {
namespace {

bool IsListSeparator(char c) { return c == '|' || c == ','; }

}  // namespace

PageExtensions::PageExtensions(std::string_view text) {
    for (std::size_t start = 0;;) {
        std::size_t end = start;
        while (end < text.size() && !IsListSeparator(text[end])) ++end;
        const std::string item = Trim(text.substr(start, end - start));
        if (item.empty()) {
            ++empty_items_;
        } else {
            items_.push_back(item);
        }
        if (end >= text.size()) break;
        start = end + 1;
    }
}

std::size_t PageExtensions::MatchedLength(std::string_view file_name) const {
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos) return 0;
    const std::string_view extension = file_name.substr(dot + 1);
    for (const std::string& item : items_) {
        // Sizes first: this runs for every name the walk meets.
        if (item.size() == extension.size() && EqualsIgnoreAsciiCase(extension, item)) {
            return extension.size() + 1;
        }
    }
    return 0;
}

}  // namespace velmora
