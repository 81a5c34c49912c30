#pragma once

// ASCII character classes, hex digits and %XX escapes for the readers of URLs, pages and
// robots.txt. Inline: the walk, the list writer and the page readers call them for every byte.

#include <string>

namespace velmora {

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";
inline constexpr char kLowerHexDigits[] = "0123456789abcdef";

constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsAsciiAlnum(char c) { return IsAsciiAlpha(c) || IsAsciiDigit(c); }

// Only A-Z become a-z; every other byte is unchanged.
constexpr char LowerAsciiChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The value of a hex digit in either case; -1 for any other byte.
constexpr int HexValue(char c) {
    if (IsAsciiDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
constexpr bool IsAsciiHexDigit(char c) { return HexValue(c) >= 0; }

// The byte as two upper-case hex digits.
inline void AppendHexByte(std::string& out, unsigned char byte) {
    out.push_back(kUpperHexDigits[byte >> 4]);
    out.push_back(kUpperHexDigits[byte & 0x0F]);
}

// The byte as a URL escape: "%" and two upper-case hex digits.
inline void AppendPercentEscape(std::string& out, unsigned char byte) {
    out.push_back('%');
    AppendHexByte(out, byte);
}

}  // namespace velmora
