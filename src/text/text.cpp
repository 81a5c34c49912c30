#include "text/text.h"

#include <cstddef>
#include <string>

#include "text/ascii.h"

namespace velmora {
namespace {

constexpr bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Reads the digits of "%.Nd" starting at `pos` (just after "%."); returns the width and moves
// `pos` past the digits, or returns -1 when the placeholder does not have that form.
int ReadPrecision(std::string_view format, std::size_t& pos) {
    std::size_t end = pos;
    int width = 0;
    while (end < format.size() && format[end] >= '0' && format[end] <= '9' && width < 1000) {
        width = width * 10 + (format[end] - '0');
        ++end;
    }
    if (end == pos || end >= format.size() || format[end] != 'd') return -1;
    pos = end;
    return width;
}

void AppendNumber(std::string& out, long long value, int min_digits) {
    // Built from the unsigned magnitude so that the most negative value works too.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    if (value < 0) out.push_back('-');
    if (digits.size() < static_cast<std::size_t>(min_digits)) {
        out.append(static_cast<std::size_t>(min_digits) - digits.size(), '0');
    }
    out += digits;
}

}  // namespace

std::string Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsTrimmed(text[begin])) ++begin;
    while (end > begin && IsTrimmed(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string LowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = LowerAsciiChar(c);
    return result;
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) second_low = 0xA0;   // overlong
        if (lead == 0xED) second_high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) second_low = 0x90;   // overlong
        if (lead == 0xF4) second_high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() - pos < length) return 0;
    if (byte(1) < second_low || byte(1) > second_high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAsciiChar(a[i]) != LowerAsciiChar(b[i])) return false;
    }
    return true;
}

std::string FillTemplate(std::string_view format, std::initializer_list<FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 32);
    const FormatArg* next = args.begin();
    std::size_t pos = 0;
    while (pos < format.size()) {
        const char c = format[pos];
        if (c != '%' || pos + 1 >= format.size()) {
            out.push_back(c);
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        const char kind = format[pos + 1];
        if (kind == '%') {
            out.push_back('%');
            pos += 2;
            continue;
        }
        int min_digits = 0;
        std::size_t end = pos + 1;  // index of the conversion letter
        if (kind == '.') {
            ++end;
            min_digits = ReadPrecision(format, end);
            if (min_digits < 0) {
                out.push_back(c);
                ++pos;
                continue;
            }
        } else if (kind != 's' && kind != 'd') {
            out.push_back(c);
            ++pos;
            continue;
        }
        const char letter = format[end];
        pos = end + 1;
        // Each placeholder owns the argument at its position, so one that does not fit leaves
        // the placeholder visible without shifting the arguments of the ones after it.
        const FormatArg* arg = next != args.end() ? next++ : nullptr;
        if (arg != nullptr && letter == 's' && std::holds_alternative<std::string_view>(*arg)) {
            out.append(std::get<std::string_view>(*arg));
        } else if (arg != nullptr && letter == 'd' && std::holds_alternative<long long>(*arg)) {
            AppendNumber(out, std::get<long long>(*arg), min_digits);
        } else {
            out.append(format.substr(start, pos - start));
        }
    }
    return out;
}

}  // namespace velmora
