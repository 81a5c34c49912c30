#include "text/text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace velmora {
namespace {

struct TrimCase {
    std::string input;
    std::string expected;
};

void PrintTo(const TrimCase& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.input);
}

class TrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, RemovesBytesUpToSpaceAtBothEndsOnly) {
    EXPECT_EQ(Trim(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Text, TrimTest,
    ::testing::Values(TrimCase{"", ""}, TrimCase{"   ", ""}, TrimCase{"\t\r\n x \x01\x1f", "x"},
                      TrimCase{" a  b ", "a  b"}, TrimCase{std::string("\0a\0", 3), "a"},
                      // 0x7F and the bytes of "п" (D0 BF) are above 0x20 and stay.
                      TrimCase{"\x7f"
                               "a\x7f",
                               "\x7f"
                               "a\x7f"},
                      TrimCase{" папка ", "папка"}));

TEST(Text, CaseMappingTouchesOnlyAsciiLetters) {
    EXPECT_EQ(LowerAscii("INDEX.HTM Пп_Z@[`{"), "index.htm Пп_z@[`{");
}

TEST(Text, EqualsIgnoreAsciiCaseFoldsOnlyAsciiLetters) {
    EXPECT_TRUE(EqualsIgnoreAsciiCase("Site/A.HTM", "site/a.htm"));
    EXPECT_FALSE(EqualsIgnoreAsciiCase("Папка", "папка"));
    EXPECT_FALSE(EqualsIgnoreAsciiCase("abc", "abcd"));
    EXPECT_FALSE(EqualsIgnoreAsciiCase("@", "`"));  // 0x40 and 0x60 are not letters
}

struct FormatCase {
    std::string format;
    std::vector<FormatArg> args;  // an initializer_list would not outlive the table
    std::string expected;
};

void PrintTo(const FormatCase& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.format);
}

// Passes a table row's arguments on as the braced list callers write.
std::string FormatRow(const FormatCase& row) {
    const auto& a = row.args;
    switch (a.size()) {
        case 0:
            return FillTemplate(row.format, {});
        case 1:
            return FillTemplate(row.format, {a[0]});
        case 2:
            return FillTemplate(row.format, {a[0], a[1]});
        case 3:
            return FillTemplate(row.format, {a[0], a[1], a[2]});
        default:
            return FillTemplate(row.format, {a[0], a[1], a[2], a[3]});
    }
}

class FormatMessageTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatMessageTest, FillsPlaceholdersFromLeftToRight) {
    EXPECT_EQ(FormatRow(GetParam()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Text, FormatMessageTest,
    ::testing::Values(FormatCase{"Папка «%s», обработано файлов: %d.",
                                 {std::string_view("/site/"), 10LL},
                                 "Папка «/site/», обработано файлов: 10."},
                      FormatCase{"%d.%d.%.3d%.5d", {3LL, 5LL, 2LL, 17LL}, "3.5.00200017"},
                      FormatCase{"%.3d", {12345LL}, "12345"}, FormatCase{"%.4d", {-5LL}, "-0005"},
                      FormatCase{"%d", {-9223372036854775807LL - 1}, "-9223372036854775808"},
                      FormatCase{"100%% %s", {std::string_view("x")}, "100% x"},
                      FormatCase{"%s and %s", {std::string_view("a")}, "a and %s"},
                      FormatCase{"%d %s", {std::string_view("a"), std::string_view("b")}, "%d b"},
                      FormatCase{"%x %. %.d 50%", {1LL}, "%x %. %.d 50%"},
                      FormatCase{"%s", {std::string_view("%d")}, "%d"},
                      FormatCase{"no placeholders", {}, "no placeholders"}));

}  // namespace
}  // namespace velmora
