#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/queries.h"
#include "version/version_format.h"

namespace velmora {

// File name that stands for the running executable's own file.
inline constexpr const char* kOwnExecutable = "*";

// What the version line shows of a file, from one read of it.
struct FileVersionInfo {
    // "%d.%d.%.3d%.5d" of the file's fixed file-version record (major, patch, minor, build):
    // 3.2.5.17 gives "3.5.00200017". "0.0.0000000" when the file has no version record, is
    // malformed or cannot be read. Read from PE version resources and, for ELF files, the
    // version note of our build.
    std::string text;
    // The build stamp of the file (PE: its resource directory's TimeDateStamp; ELF: the version
    // note's stamp, which our build writes in UTC) as a DOS date-time; the file's modification
    // time (local time) when the stamp is missing, zero or not a valid date-time. nullopt only
    // when that time cannot be had either.
    std::optional<BuildDateTime> build_date;
};
FileVersionInfo ReadFileVersionInfo(const std::string& file_name);

// prefix + version text + " от " + the build date as dd.mm.yyyy, both of `file_name` (default:
// the running executable); the prefix alone when the version text starts with "0", and without
// the date part in the unlikely case that the file vanished between the two reads.
std::string MakeVersionLine(const std::string& prefix, const std::string& file_name);
std::string MakeVersionLine(const std::string& prefix);

// The whole file; nullopt when it cannot be opened or read, is not a regular file, or is larger
// than any executable we would read (1 GiB).
std::optional<platform::FileBytes> ReadExecutableFile(const std::string& path);

}  // namespace velmora
