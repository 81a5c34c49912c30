// Windows: page encodings decoded by MultiByteToWideChar; UTF-16 by hand, as Windows has no
// code page for it.

#include <windows.h>

#include <array>
#include <climits>
#include <cstddef>
#include <string>

#include "platform/charset.h"
#include "platform/utf16.h"
#include "text/text.h"

namespace velmora::platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr std::size_t kLongestCharacter = 4;  // gb18030's four-byte sequences

constexpr UINT kGb18030 = 54936;
constexpr UINT kGbk = 936;

struct CodePage {
    std::string_view canonical;
    UINT code_page;
};

// The encodings of neither family below. GBK is read as gb18030 and EUC-KR as Windows' 949,
// as browsers do; 20932 is the EUC-JP that MultiByteToWideChar knows (51932 is MLang's).
constexpr std::array<CodePage, 14> kCodePages = {{
    {"UTF-8", CP_UTF8},
    {"IBM866", 866},
    {"ISO-8859-8-I", 28598},
    {"KOI8-R", 20866},
    {"KOI8-U", 21866},
    {"macintosh", 10000},
    {"x-mac-cyrillic", 10007},
    {"windows-874", 874},
    {"Shift_JIS", 932},
    {"GBK", kGb18030},
    {"gb18030", kGb18030},
    {"Big5", 950},
    {"EUC-JP", 20932},
    {"EUC-KR", 949},
}};

// ISO-2022-JP keeps a state between characters: it is neither checked nor decoded piecewise,
// and MultiByteToWideChar takes no flags for it.
constexpr UINT kIso2022Jp = 50220;

// "<prefix>N" with N a number from `low` to `high` (no leading zero): N, else 0.
UINT FamilyNumber(std::string_view name, std::string_view prefix, UINT low, UINT high) {
    if (name.size() <= prefix.size() ||
        !EqualsIgnoreAsciiCase(name.substr(0, prefix.size()), prefix)) {
        return 0;
    }
    UINT number = 0;
    for (const char c : name.substr(prefix.size())) {
        if (c < '0' || c > '9' || number > high) return 0;
        number = number * 10 + static_cast<UINT>(c - '0');
    }
    return name[prefix.size()] != '0' && number >= low && number <= high ? number : 0;
}

UINT CodePageOf(std::string_view name) {
    for (const CodePage& entry : kCodePages) {
        if (EqualsIgnoreAsciiCase(entry.canonical, name)) return entry.code_page;
    }
    if (EqualsIgnoreAsciiCase(name, "ISO-2022-JP")) return kIso2022Jp;
    if (const UINT part = FamilyNumber(name, "ISO-8859-", 1, 16)) return 28590 + part;
    if (const UINT windows = FamilyNumber(name, "windows-", 1250, 1258)) return windows;
    return 0;
}

// `bytes` decoded whole; nullopt when a byte is not valid in the code page (under
// MB_ERR_INVALID_CHARS) or the system refuses otherwise.
std::optional<std::u16string> Convert(UINT code_page, DWORD flags, std::string_view bytes) {
    if (bytes.empty()) return std::u16string();
    const int size = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(code_page, flags, bytes.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (::MultiByteToWideChar(code_page, flags, bytes.data(), size, wide.data(), length) !=
        length) {
        return std::nullopt;
    }
    return std::u16string(wide.begin(), wide.end());
}

// After the whole text failed the check: one character at a time, the shortest run of bytes
// that makes a valid one, else U+FFFD for the first byte, so that one bad byte costs one
// character as it does with iconv.
std::u16string ConvertPiecewise(UINT code_page, std::string_view bytes) {
    std::u16string out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t used = 0;
        for (std::size_t length = 1; length <= kLongestCharacter && pos + length <= bytes.size();
             ++length) {
            if (const auto unit =
                    Convert(code_page, MB_ERR_INVALID_CHARS, bytes.substr(pos, length))) {
                out += *unit;
                used = length;
                break;
            }
        }
        if (used == 0) {
            out.push_back(kReplacement);
            used = 1;
        }
        pos += used;
    }
    return out;
}

// UTF-16 pairs of bytes in the given order; a lone surrogate or an odd last byte is U+FFFD.
std::u16string ReadUtf16(std::string_view bytes, bool big_endian) {
    std::u16string units = Utf16UnitsFromBytes(bytes, big_endian);
    const auto is_high = [](char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto is_low = [](char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (is_high(units[i]) && i + 1 < units.size() && is_low(units[i + 1])) {
            ++i;
        } else if (is_high(units[i]) || is_low(units[i])) {
            units[i] = kReplacement;
        }
    }
    if (bytes.size() % 2 != 0) units.push_back(kReplacement);
    return units;
}

}  // namespace

std::optional<std::string> DecodeToUtf8(std::string_view bytes, std::string_view name) {
    if (EqualsIgnoreAsciiCase(name, "UTF-16LE") || EqualsIgnoreAsciiCase(name, "UTF-16BE")) {
        return Utf16ToUtf8(ReadUtf16(bytes, EqualsIgnoreAsciiCase(name, "UTF-16BE")));
    }
    UINT code_page = CodePageOf(name);
    // Without gb18030's tables (Wine has none) GBK still decodes as 936, all but its four-byte
    // sequences.
    if (code_page == kGb18030 && !::IsValidCodePage(code_page) &&
        EqualsIgnoreAsciiCase(name, "GBK")) {
        code_page = kGbk;
    }
    // A page's head is read with a cap far below INT_MAX, the most the system takes at once.
    if (code_page == 0 || !::IsValidCodePage(code_page) || bytes.size() > INT_MAX) {
        return std::nullopt;
    }
    if (code_page == kIso2022Jp) {
        const auto wide = Convert(code_page, 0, bytes);
        if (!wide) return std::nullopt;
        return Utf16ToUtf8(*wide);
    }
    if (const auto wide = Convert(code_page, MB_ERR_INVALID_CHARS, bytes)) {
        return Utf16ToUtf8(*wide);
    }
    if (::GetLastError() == ERROR_NO_UNICODE_TRANSLATION) {
        return Utf16ToUtf8(ConvertPiecewise(code_page, bytes));
    }
    // A code page the system cannot check: decoded as it maps it.
    return Utf16ToUtf8(Convert(code_page, 0, bytes).value_or(std::u16string()));
}

}  // namespace velmora::platform
