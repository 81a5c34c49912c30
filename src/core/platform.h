#pragma once

// The operating-system calls the core needs, implemented once per platform
// (platform_posix.cpp; a platform_win.cpp joins it for the Windows front end). Nothing outside
// this header and its implementations includes OS headers.

#include <chrono>
#include <optional>
#include <string>

namespace velmora::platform {

// True when `path` names an existing directory; symbolic links are followed.
bool DirectoryExists(const std::string& path);

// Full path of the running executable's file; empty when it cannot be found.
std::string ExecutablePath();

// Last modification time of `path` (links followed), as local calendar time; nullopt when the
// file cannot be queried.
struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
std::optional<LocalTime> FileModificationTime(const std::string& path);

// Directory reading and atomic replace are declared below by the page search and the list file
// writer.

}  // namespace velmora::platform
