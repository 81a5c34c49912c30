/*
 * Trims, compares and replaces text byte by byte and fills in message templates, without using the
 * locale. Case handling touches only A-Z and a-z, so the bytes of UTF-8 letters pass through
 * unchanged. FormatMessage walks the template once, using ReadPrecision for padded numbers and
 * AppendNumber to write them; a placeholder it cannot fill stays in the output instead of raising
 * an error.
 */
#include "core/text.h"

#include <cstddef>
#include <string>

namespace velmora {
namespace {

// Space and the control characters below it count as blank. Without the cast, UTF-8 bytes would be
// negative where char is signed and would be trimmed too.
constexpr bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

constexpr char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

constexpr char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Reads the digits of "%.Nd" starting at `pos` (just after "%."); returns the width and moves
// `pos` past the digits, or returns -1 when the placeholder does not have that form.
int ReadPrecision(std::string_view format, std::size_t& pos) {
    std::size_t end = pos;
    int width = 0;
    // The width test stops the loop long before int can overflow: the largest result is 9999, and
    // "%.12345d" stops after 1234, finds "5" instead of "d" and is rejected.
    while (end < format.size() && format[end] >= '0' && format[end] <= '9' && width < 1000) {
        width = width * 10 + (format[end] - '0');
        ++end;
    }
    if (end == pos || end >= format.size() || format[end] != 'd') return -1;
    pos = end;
    return width;
}

// The sign is not counted in the padding: -7 with three digits gives "-007".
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

std::string UpperAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = ToUpper(c);
    return result;
}

std::string LowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = ToLower(c);
    return result;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ToUpper(a[i]) != ToUpper(b[i])) return false;
    }
    return true;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // find would match an empty `from` at `pos` without moving it forward, so the loop would never
    // end.
    if (from.empty()) return std::string(text);
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t hit = text.find(from); hit != std::string_view::npos;
         hit = text.find(from, pos)) {
        result.append(text.substr(pos, hit - pos));
        result.append(to);
        // Continues after the match in the source text, so inserted text is not searched again:
        // "aa" to "a" in "aaa" gives "aa".
        pos = hit + from.size();
    }
    result.append(text.substr(pos));
    return result;
}

std::string FormatMessage(std::string_view format, std::initializer_list<FormatArg> args) {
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
            // For "%.3d" at position 0, `end` goes in as 2 and comes back as 3, the index of "d",
            // so reading resumes at 4.
            min_digits = ReadPrecision(format, end);
            if (min_digits < 0) {
                // Only the "%" is copied; the rest follows as plain text, and no argument is used
                // up.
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
        // The argument type must match the letter. Inserted text is not scanned for placeholders,
        // so a "%d" inside a folder name stays as it is.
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
