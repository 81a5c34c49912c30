/*
 * Checks the conversions between packed numbers and text: a version to its printed form, a DOS
 * date-time stamp to calendar fields, and those fields to a date. The tests run on tables of
 * values and touch no files. MakeVersion and the stamp lambda pack the inputs, so the tables can
 * be written in plain numbers.
 */
#include "version/version_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {
namespace {

// Takes minor before patch, unlike the printed order. Each part must fit in 16 bits, as a larger
// one would spill into its neighbour.
constexpr FileVersion MakeVersion(std::uint32_t major, std::uint32_t minor, std::uint32_t patch,
                                  std::uint32_t build) {
    return {major << 16 | minor, patch << 16 | build};
}

// Widths 3 and 5 are minimums and cut nothing off: minor 2 and build 17 give "00200017", while
// 1234 and 57920 are printed in full as "123457920".
TEST(FormatFileVersion, PrintsMajorPatchThenPaddedMinorAndBuild) {
    struct Case {
        FileVersion version;
        const char* text;
    };
    const Case cases[] = {
        {MakeVersion(3, 2, 5, 17), "3.5.00200017"},
        {MakeVersion(12, 0, 1, 3), "12.1.00000003"},
        {MakeVersion(1, 0, 0, 1), "1.0.00000001"},
        {MakeVersion(0, 0, 0, 0), "0.0.00000000"},
        {MakeVersion(65535, 65535, 65535, 65535), "65535.65535.6553565535"},
        {MakeVersion(2, 1234, 7, 57920), "2.7.123457920"},  // wider than the padding
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFileVersion(c.version), c.text);
    }
}

// Impossible values can fit in their bit fields, so the decoder has to check ranges: month 13 fits
// in 4 bits, hour 24 in 5, and second 60 is stored as 30. The year 2100 is not a leap year, being
// divisible by 100 but not by 400, while 2000 is.
TEST(DecodeDosDateTime, DecodesValidStampsAndRejectsImpossibleOnes) {
    struct Case {
        const char* name;
        std::uint32_t stamp;
        std::optional<BuildDateTime> date;
    };
    // date = (year - 1980) << 9 | month << 5 | day; time = hour << 11 | minute << 5 | second / 2
    const auto stamp = [](unsigned y, unsigned mo, unsigned d, unsigned h, unsigned mi,
                          unsigned s) {
        // Seconds lose their lowest bit, so the table uses even ones. For 07.01.2020 14:03:10 the
        // halves are 40 << 9 | 1 << 5 | 7 = 0x5027 and 14 << 11 | 3 << 5 | 5 = 0x7065.
        return static_cast<std::uint32_t>(((y - 1980) << 9 | mo << 5 | d) << 16 |
                                          (h << 11 | mi << 5 | s / 2));
    };
    const Case cases[] = {
        {"the fixtures' stamp", 0x50277065, BuildDateTime{2020, 1, 7, 14, 3, 10}},
        {"earliest", stamp(1980, 1, 1, 0, 0, 0), BuildDateTime{1980, 1, 1, 0, 0, 0}},
        {"latest", stamp(2107, 12, 31, 23, 59, 58), BuildDateTime{2107, 12, 31, 23, 59, 58}},
        {"leap day", stamp(2024, 2, 29, 12, 0, 0), BuildDateTime{2024, 2, 29, 12, 0, 0}},
        {"leap day of 2000", stamp(2000, 2, 29, 1, 2, 4), BuildDateTime{2000, 2, 29, 1, 2, 4}},
        {"zero", 0, std::nullopt},
        {"month 0", stamp(2020, 0, 7, 14, 3, 10), std::nullopt},
        {"month 13", stamp(2020, 13, 7, 14, 3, 10), std::nullopt},
        {"day 0", stamp(2020, 1, 0, 14, 3, 10), std::nullopt},
        {"31 April", stamp(2020, 4, 31, 14, 3, 10), std::nullopt},
        {"29 February of a common year", stamp(2021, 2, 29, 0, 0, 0), std::nullopt},
        {"29 February of 2100", stamp(2100, 2, 29, 0, 0, 0), std::nullopt},
        {"hour 24", stamp(2020, 1, 7, 24, 0, 0), std::nullopt},
        {"minute 60", stamp(2020, 1, 7, 23, 60, 0), std::nullopt},
        {"second 60", stamp(2020, 1, 7, 23, 59, 60), std::nullopt},
        {"time only", stamp(1980, 0, 0, 14, 3, 10) & 0xFFFF, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeDosDateTime(c.stamp), c.date) << c.name;
    }
}

// The time of day is passed in but does not appear in the text.
TEST(FormatBuildDate, WritesTwoDigitDayAndMonthAndFourDigitYear) {
    EXPECT_EQ(FormatBuildDate({2020, 1, 7, 14, 3, 10}), "07.01.2020");
    EXPECT_EQ(FormatBuildDate({1999, 12, 31, 0, 0, 0}), "31.12.1999");
}

}  // namespace
}  // namespace velmora
