#pragma once

// Shared by the *_posix.cpp files only: the POSIX state behind the classes of directory.h.

#include <unistd.h>

#include <cerrno>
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

// The descriptor of an open folder, -1 when it is closed.
inline int DescriptorOf(const Directory& folder) {
    return folder.state() != nullptr ? folder.state()->fd : -1;
}

inline std::error_code LastError() { return {errno, std::system_category()}; }

}  // namespace velmora::platform
