#include "platform/utf16.h"

#include <cstdint>

#include "text/text.h"

namespace velmora {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsLoneSurrogateForm(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    return text.size() - pos >= 3 && byte(0) == 0xED && byte(1) >= 0xA0 && byte(1) <= 0xBF &&
           byte(2) >= 0x80 && byte(2) <= 0xBF;
}

template <typename Unit>
void AppendUtf16(std::basic_string<Unit>& out, char32_t code_point) {
    if (code_point < 0x10000) {
        out.push_back(static_cast<Unit>(code_point));
    } else {
        code_point -= 0x10000;
        out.push_back(static_cast<Unit>(0xD800 + (code_point >> 10)));
        out.push_back(static_cast<Unit>(0xDC00 + (code_point & 0x3FF)));
    }
}

template <typename Unit>
std::basic_string<Unit> Decode(std::string_view text) {
    std::basic_string<Unit> out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        if (lead < 0x80) {
            out.push_back(static_cast<Unit>(lead));
            ++pos;
            continue;
        }
        std::size_t length = Utf8SequenceLength(text, pos);
        if (length == 0 && IsLoneSurrogateForm(text, pos)) length = 3;
        if (length == 0) {
            out.push_back(static_cast<Unit>(kReplacement));
            ++pos;
            continue;
        }
        static constexpr unsigned char kLeadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
        char32_t code_point = lead & kLeadMask[length];
        for (std::size_t i = 1; i < length; ++i) {
            code_point = (code_point << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
        }
        AppendUtf16(out, code_point);
        pos += length;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t code_point) {
    const auto put = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (code_point < 0x80) {
        put(code_point);
    } else if (code_point < 0x800) {
        put(0xC0 | (code_point >> 6));
        put(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        put(0xE0 | (code_point >> 12));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    } else {
        put(0xF0 | (code_point >> 18));
        put(0x80 | ((code_point >> 12) & 0x3F));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    }
}

template <typename Unit>
std::string Encode(std::basic_string_view<Unit> text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto unit = static_cast<char32_t>(static_cast<std::uint16_t>(text[i]));
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < text.size()) {
            const auto next = static_cast<char32_t>(static_cast<std::uint16_t>(text[i + 1]));
            if (next >= 0xDC00 && next <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendUtf8(out, unit);  // a lone surrogate keeps its three-byte form
    }
    return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) { return Decode<char16_t>(text); }

std::string Utf16ToUtf8(std::u16string_view text) { return Encode(text); }

#if defined(_WIN32)
static_assert(sizeof(wchar_t) == 2, "Windows wide text is UTF-16");

std::wstring ToWide(std::string_view text) { return Decode<wchar_t>(text); }

std::string FromWide(std::wstring_view text) { return Encode(text); }
#endif

std::u16string Utf16UnitsFromBytes(std::string_view bytes, bool big_endian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        units.push_back(
            static_cast<char16_t>(big_endian ? (first << 8) | second : (second << 8) | first));
    }
    return units;
}

}  // namespace velmora
