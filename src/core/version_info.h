#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace velmora {

// File name that stands for the running executable's own file.
inline constexpr const char* kOwnExecutable = "*";

// "%d.%d.%.3d%.5d" of the file's fixed file-version record (major, patch, minor, build):
// 3.2.5.17 gives "3.5.00200017". "0.0.0000000" when the file has no version record or cannot
// be read. Reads PE version resources and, for ELF files, the program's version note.
std::string GetFileVersionText(const std::string& file_name);

// Calendar date and time of a build.
struct BuildDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The build stamp (DOS date-time) of the file; the file's modification time when the stamp is
// zero, invalid or unreadable. nullopt only when the file itself cannot be found.
std::optional<BuildDateTime> GetBuildDate(const std::string& file_name);

// prefix + version + " от " + dd.mm.yyyy of the running executable; the prefix alone when the
// version text starts with "0".
std::string MakeVersionLine(const std::string& prefix);

}  // namespace velmora
