#include "text/ascii.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace velmora {
namespace {

// Every byte, against the C library in the "C" locale, which never changes in a test: bytes above
// 0x7F and the neighbours of each range ('@', '[', '`', '{', '/', ':') are the ones a sloppy
// range gets wrong.
TEST(Ascii, ClassesAndLowerCaseCoverExactlyTheAsciiRanges) {
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<char>(code);
        const bool ascii = code < 0x80;
        SCOPED_TRACE(code);
        EXPECT_EQ(IsAsciiDigit(c), ascii && std::isdigit(code) != 0);
        EXPECT_EQ(IsAsciiAlpha(c), ascii && std::isalpha(code) != 0);
        EXPECT_EQ(IsAsciiAlnum(c), ascii && std::isalnum(code) != 0);
        EXPECT_EQ(IsAsciiHexDigit(c), ascii && std::isxdigit(code) != 0);
        EXPECT_EQ(LowerAsciiChar(c), ascii ? static_cast<char>(std::tolower(code)) : c);
    }
}

TEST(Ascii, HexValueReadsBothCases) {
    const struct {
        char digit;
        int value;
    } rows[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'A', 10}, {'f', 15}, {'F', 15},
                {'g', -1}, {'G', -1}, {'/', -1}, {':', -1}, {'@', -1}, {'\xC0', -1}};
    for (const auto& row : rows) EXPECT_EQ(HexValue(row.digit), row.value) << row.digit;
}

TEST(Ascii, PercentEscapesUseUpperCaseHex) {
    std::string out = "x";
    AppendPercentEscape(out, 0x00);
    AppendPercentEscape(out, 0x2F);
    AppendPercentEscape(out, 0xAB);
    AppendPercentEscape(out, 0xFF);
    EXPECT_EQ(out, "x%00%2F%AB%FF");
    std::string digits;
    AppendHexByte(digits, 0x9E);
    EXPECT_EQ(digits, "9E");
}

}  // namespace
}  // namespace velmora
