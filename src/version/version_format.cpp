/*
 * Cuts packed version words and DOS date-time stamps into bit fields, then prints them through
 * FillTemplate; a stamp goes through DecodeDosDateTime first, since FormatBuildDate checks no
 * ranges itself.
 */
#include "version/version_format.h"

#include "text/text.h"

namespace velmora {
namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// `count` must stay below 32 for the shift to be defined; Bits(0x00030002, 16, 16) gives 3.
int Bits(std::uint32_t value, int low, int count) {
    return static_cast<int>((value >> low) & ((1u << count) - 1));
}

}  // namespace

std::string FormatFileVersion(const FileVersion& version) {
    // The second printed number is the third version field: this is how the version line has
    // always shown versions, so 3.2.5.17 reads "3.5.00200017".
    return FillTemplate("%d.%d.%.3d%.5d", {Bits(version.ms, 16, 16), Bits(version.ls, 16, 16),
                                           Bits(version.ms, 0, 16), Bits(version.ls, 0, 16)});
}

std::optional<BuildDateTime> DecodeDosDateTime(std::uint32_t stamp) {
    // Seconds are stored halved: a field of 29 gives 58, while 30 and 31 give 60 and 62 and are
    // rejected below.
    BuildDateTime date{.year = 1980 + Bits(stamp, 25, 7),
                       .month = Bits(stamp, 21, 4),
                       .day = Bits(stamp, 16, 5),
                       .hour = Bits(stamp, 11, 5),
                       .minute = Bits(stamp, 5, 6),
                       .second = Bits(stamp, 0, 5) * 2};
    // The month range is tested before DaysInMonth, which would index outside its table for month
    // 0 or 13.
    if (stamp == 0 || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > DaysInMonth(date.year, date.month) || date.hour > 23 || date.minute > 59 ||
        date.second > 59) {
        return std::nullopt;
    }
    return date;
}

std::string FormatBuildDate(const BuildDateTime& date) {
    return FillTemplate("%.2d.%.2d.%.4d", {date.day, date.month, date.year});
}

}  // namespace velmora
