#pragma once

// Turning the raw version facts of an executable into the texts and dates of the version line.

#include <cstdint>
#include <optional>
#include <string>

#include "version/file_version.h"

namespace velmora {

// Calendar date and time of a build.
struct BuildDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    friend bool operator==(const BuildDateTime&, const BuildDateTime&) = default;
};

// Version text of a file that has no version record.
inline constexpr const char* kNoVersionText = "0.0.0000000";

// "%d.%d.%.3d%.5d" of (major, patch, minor, build): 3.2.5.17 gives "3.5.00200017".
std::string FormatFileVersion(const FileVersion& version);

// A DOS date-time (date in the high 16 bits, time in the low 16); nullopt for zero and for any
// field out of range (month 0 or over 12, a day the month lacks, hour over 23, minute or second
// over 59).
std::optional<BuildDateTime> DecodeDosDateTime(std::uint32_t stamp);

// "dd.mm.yyyy".
std::string FormatBuildDate(const BuildDateTime& date);

}  // namespace velmora
