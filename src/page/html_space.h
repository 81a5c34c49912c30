#pragma once

// The five characters the HTML and Encoding standards call ASCII whitespace: tab, LF, FF, CR and
// space (not VT, which C's isspace also takes).

#include <cstdint>
#include <string_view>

namespace velmora::page {

// One test of a bit, not five comparisons: the tokenizer asks this of most bytes of a head.
constexpr bool IsHtmlSpace(char c) {
    constexpr std::uint64_t kSpaces =
        (1ULL << '\t') | (1ULL << '\n') | (1ULL << '\f') | (1ULL << '\r') | (1ULL << ' ');
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && ((kSpaces >> byte) & 1U) != 0;
}

// `text` without the whitespace at either end (only those five: never a control or a byte above
// 0x7F).
constexpr std::string_view TrimHtmlSpace(std::string_view text) {
    while (!text.empty() && IsHtmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsHtmlSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace velmora::page
