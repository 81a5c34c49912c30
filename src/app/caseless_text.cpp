#include "app/caseless_text.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {
namespace {

// Code points above U+10FFFF: a byte that starts no valid sequence maps here, so it equals
// only the same byte.
constexpr char32_t kInvalidByteBase = 0x110000;

// Decodes one code point at `pos` and moves past it. Overlong, truncated and out-of-range
// sequences are read byte by byte.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    }
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return kInvalidByteBase + lead;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0u) != 0x80u) {
            ++pos;
            return kInvalidByteBase + lead;
        }
        code = (code << 6) | (next & 0x3Fu);
    }
    constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kMinimum[length] || code > 0x10FFFF) {
        ++pos;
        return kInvalidByteBase + lead;
    }
    pos += length;
    return code;
}

char32_t FoldCase(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // À-Þ except ×
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;             // А-Я
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;             // Ѐ-Џ, Ё among them
    return c;
}

}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (FoldCase(NextCodePoint(a, i)) != FoldCase(NextCodePoint(b, j))) return false;
    }
    return i == a.size() && j == b.size();
}

int FindIgnoreCase(const std::vector<std::string>& items, std::string_view text) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (EqualsIgnoreCase(items[i], text)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace velmora
