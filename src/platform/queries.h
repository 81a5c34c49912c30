#pragma once

// Simple questions to the system about one file or the process, answered by the
// platform halves (posix/, win/).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace velmora::platform {

// True when `path` names an existing directory; symbolic links are followed.
bool DirectoryExists(const std::string& path);

// Full path of the running executable's file; empty when it cannot be found.
std::string ExecutablePath();

// Last modification time of `path` (links followed), in seconds since 1970-01-01 UTC, as
// DirectoryReader::ModificationTime gives it; nullopt when the file cannot be queried.
std::optional<std::int64_t> FileModificationTime(const std::string& path);

// A moment as the system's clock shows it in its time zone (month and day from 1).
struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// `seconds` since 1970-01-01 UTC in the system's time zone, summer time included; nullopt when
// the system cannot convert it (a time before 1601 on Windows).
std::optional<LocalTime> LocalCalendarTime(std::int64_t seconds);

// The bytes of a whole file, valid while `owner` lives.
struct FileBytes {
    std::shared_ptr<const void> owner;
    std::span<const std::uint8_t> bytes;
};

// The bytes of the regular file `path` (links followed); nullopt when it cannot be opened or
// read, is not a regular file, or holds more than `max_bytes`. POSIX maps the file, so only the
// pages looked at are read: meant for executables, which nobody may shorten while they run (a
// mapped file cut short under the reader would fault).
std::optional<FileBytes> ReadFileBytes(const std::string& path, std::uint64_t max_bytes);

// How many directories one walk should hold open at once: the open-file limit less a margin for
// the rest of the program (at least 16, at most 1024).
std::size_t MaxOpenDirectories();

// The processors this process may run on (at least 1): its CPU affinity where the system has
// one, so a run confined to a few processors (taskset, a container's CPU set) starts no more
// threads than they serve.
std::size_t UsableProcessors();

}  // namespace velmora::platform
