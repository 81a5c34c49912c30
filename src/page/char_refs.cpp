#include "page/char_refs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "page/inline_text.h"
#include "text/ascii.h"

namespace velmora::page {
namespace {

// The longest name ("CounterClockwiseContourIntegral;").
constexpr std::size_t kLongestName = 32;

struct NamedRef {
    InlineText<kLongestName> name;  // without the "&", with the ";" when it has one
    InlineText<6> text;             // UTF-8: at most two characters
};

constexpr NamedRef kNamedRefs[] = {
#include "page/named_char_refs.inc"
};

// What the numbers 0x80-0x9F mean: windows-1252 (0 where the number stays as it is).
constexpr std::array<std::uint16_t, 32> kC1Replacements = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::uint32_t ReplaceNumber(std::uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    if (cp >= 0x80 && cp <= 0x9F && kC1Replacements[cp - 0x80] != 0) {
        return kC1Replacements[cp - 0x80];
    }
    return cp;
}

// text[pos] == '&', text[pos + 1] == '#'.
std::size_t AppendNumericRef(std::string_view text, std::size_t pos, std::string& out) {
    std::size_t at = pos + 2;
    const bool hex = at < text.size() && (text[at] == 'x' || text[at] == 'X');
    if (hex) ++at;
    const std::uint32_t base = hex ? 16 : 10;
    const std::size_t digits_start = at;
    std::uint32_t cp = 0;
    for (; at < text.size(); ++at) {
        const int digit = hex ? HexValue(text[at]) : (IsAsciiDigit(text[at]) ? text[at] - '0' : -1);
        if (digit < 0) break;
        // Stays above U+10FFFF once there, without overflowing on a long run of digits.
        cp = std::min<std::uint32_t>(cp * base + static_cast<std::uint32_t>(digit), 0x110000);
    }
    if (at == digits_start) return 0;
    if (at < text.size() && text[at] == ';') ++at;
    AppendUtf8(ReplaceNumber(cp), out);
    return at - pos;
}

const NamedRef* FindNamedRef(std::string_view name) {
    const auto it = std::lower_bound(
        std::begin(kNamedRefs), std::end(kNamedRefs), name,
        [](const NamedRef& ref, std::string_view key) { return ref.name.view() < key; });
    return it != std::end(kNamedRefs) && it->name.view() == name ? it : nullptr;
}

// text[pos] == '&' followed by a letter or digit.
std::size_t AppendNamedRef(std::string_view text, std::size_t pos, RefPlace place,
                           std::string& out) {
    const std::size_t start = pos + 1;
    std::size_t run = 0;
    while (start + run < text.size() && run < kLongestName && IsAsciiAlnum(text[start + run])) {
        ++run;
    }
    // Names are letters and digits with an optional final ";": with the ";" only the whole run
    // can match; without it, the longest legacy name that starts the run.
    const NamedRef* found = nullptr;
    std::size_t length = run;
    if (start + run < text.size() && text[start + run] == ';') {
        found = FindNamedRef(text.substr(start, run + 1));
        if (found) length = run + 1;
    }
    while (!found && length > 0) {
        found = FindNamedRef(text.substr(start, length));
        if (!found) --length;
    }
    if (!found) return 0;
    const std::size_t end = start + length;
    if (place == RefPlace::kAttribute && text[end - 1] != ';' && end < text.size() &&
        (text[end] == '=' || IsAsciiAlnum(text[end]))) {
        return 0;
    }
    out += found->text.view();
    return end - pos;
}

}  // namespace

std::size_t AppendCharRef(std::string_view text, std::size_t pos, RefPlace place,
                          std::string& out) {
    if (pos + 1 >= text.size()) return 0;
    if (text[pos + 1] == '#') return AppendNumericRef(text, pos, out);
    if (IsAsciiAlnum(text[pos + 1])) return AppendNamedRef(text, pos, place, out);
    return 0;
}

bool CharRefReachesEnd(std::string_view text, std::size_t pos) {
    std::size_t at = pos + 1;
    if (at < text.size() && text[at] == '#') {
        ++at;
        if (at < text.size() && (text[at] == 'x' || text[at] == 'X')) ++at;
    }
    while (at < text.size() && IsAsciiAlnum(text[at])) ++at;
    return at >= text.size();
}

std::string DecodeAttributeValue(std::string_view raw) {
    // Most values hold none of these: they are copied whole, and the rest in runs between them.
    const auto is_special = [](char c) { return c == '&' || c == '\r' || c == '\0'; };
    std::string out;
    out.reserve(raw.size());
    for (std::size_t pos = 0; pos < raw.size();) {
        std::size_t run_end = pos;
        while (run_end < raw.size() && !is_special(raw[run_end])) ++run_end;
        out.append(raw.substr(pos, run_end - pos));
        pos = run_end;
        if (pos >= raw.size()) break;
        const char c = raw[pos];
        if (c == '&') {
            const std::size_t taken = AppendCharRef(raw, pos, RefPlace::kAttribute, out);
            if (taken > 0) {
                pos += taken;
                continue;
            }
            out += c;
        } else if (c == '\r') {
            out += '\n';
            if (pos + 1 < raw.size() && raw[pos + 1] == '\n') ++pos;
        } else {
            out += "\xEF\xBF\xBD";
        }
        ++pos;
    }
    return out;
}

}  // namespace velmora::page
