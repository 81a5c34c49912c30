#include "text/caseless_text.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace velmora {
namespace {

// Code points above U+10FFFF: a byte that starts no valid sequence maps here, so it equals
// only the same byte.
constexpr char32_t kInvalidByteBase = 0x110000;

// Decodes one code point at `pos` and moves past it; a byte that starts no valid sequence is
// read on its own.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    constexpr unsigned char kLeadPayload[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = Utf8SequenceLength(text, pos);
    if (length == 0) {
        ++pos;
        return kInvalidByteBase + lead;
    }
    char32_t code = lead & kLeadPayload[length];
    for (std::size_t i = 1; i < length; ++i) {
        code = (code << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3Fu);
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
