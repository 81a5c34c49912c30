#pragma once

// Shared by the *_posix.cpp files only: the POSIX state behind the classes of directory.h.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

#include "platform/directory.h"

namespace velmora::platform {

struct Directory::State {
    explicit State(int descriptor) : fd(descriptor) {}
    ~State() { ::close(fd); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    int fd;  // O_PATH where the system has it: the folder is only a base for other calls
};

// A folder kept open for later questions: a duplicate of a reader's descriptor.
struct KeptFolder::State {
    int fd = -1;
    ~State() {
        if (fd >= 0) ::close(fd);
    }
};

// The descriptor of an open folder, -1 when it is closed.
inline int DescriptorOf(const Directory& folder) {
    return folder.state() != nullptr ? folder.state()->fd : -1;
}

inline std::error_code LastError() { return {errno, std::system_category()}; }

// Closes a descriptor when it goes.
struct OwnedDescriptor {
    explicit OwnedDescriptor(int descriptor) : fd(descriptor) {}
    ~OwnedDescriptor() { ::close(fd); }
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;

    int fd;
};

// What is left to read from `fd`, expected to be about `expected_bytes` (a /proc file says 0);
// nullopt on a read error or past `max_bytes`.
std::optional<std::string> ReadToEnd(int fd, std::size_t expected_bytes, std::size_t max_bytes);

// Last modification time of `name` in the folder `folder` (AT_FDCWD: the current folder), links
// followed, in whole seconds since 1970-01-01 UTC.
inline std::optional<std::int64_t> ModificationTimeAt(int folder, const char* name) {
    struct stat info {};
    if (::fstatat(folder, name, &info, 0) != 0) return std::nullopt;
    return static_cast<std::int64_t>(info.st_mtim.tv_sec);
}

}  // namespace velmora::platform
