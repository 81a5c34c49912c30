#pragma once

// The five characters the HTML and Encoding standards call ASCII whitespace: tab, LF, FF, CR and
// space (not VT, which C's isspace also takes).

#include <string_view>

namespace velmora::page {

constexpr bool IsHtmlSpace(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// `text` without the whitespace at either end (only those five: never a control or a byte above
// 0x7F).
constexpr std::string_view TrimHtmlSpace(std::string_view text) {
    while (!text.empty() && IsHtmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsHtmlSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace velmora::page
