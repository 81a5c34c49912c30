#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_start.h"
#include "platform/posix/posix_state.h"

namespace velmora::platform {

namespace {

// Flags of every open: never block on a FIFO, never take a terminal.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

std::error_code NotRegular() { return std::make_error_code(std::errc::invalid_argument); }

}  // namespace

struct StartOfFile::State {
    int fd = -1;
    ~State() {
        if (fd >= 0) ::close(fd);
    }
};

StartOfFile::StartOfFile() : state_(std::make_unique<State>()) {}
StartOfFile::~StartOfFile() = default;

std::error_code StartOfFile::Open(const KeptFolder* folder, const char* name,
                                  const std::string& path, bool facts) {
    const int base = folder != nullptr ? folder->state().fd : AT_FDCWD;
    const char* target = folder != nullptr ? name : path.c_str();
    int fd = ::openat(base, target, kReadFlags | O_NOFOLLOW);
    if (fd < 0 && errno == ELOOP) {
        // A link: followed only when it ends at a regular file, and the file opened must be
        // the one that was looked at, so a swap in between is caught.
        struct stat seen {};
        if (::fstatat(base, target, &seen, 0) != 0) return LastError();
        if (!S_ISREG(seen.st_mode)) return NotRegular();
        fd = ::openat(base, target, kReadFlags);
        if (fd < 0) return LastError();
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || opened.st_dev != seen.st_dev ||
            opened.st_ino != seen.st_ino) {
            ::close(fd);
            return NotRegular();
        }
    }
    if (fd < 0) return LastError();
    state_->fd = fd;
    if (!facts) return {};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return LastError();
    if (!S_ISREG(info.st_mode)) return NotRegular();
    size_ = static_cast<std::uint64_t>(info.st_size);
    modified_ = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    return {};
}

std::error_code StartOfFile::Read(char* into, std::size_t count, std::size_t& got, bool& at_end) {
    at_end = false;
    got = 0;
    while (got < count) {
        const ssize_t read = ::read(state_->fd, into + got, count - got);
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) return LastError();
        got += static_cast<std::size_t>(read);
        // A regular file gives less than asked only at its end: no call to find it.
        if (read == 0 || got < count) {
            at_end = true;
            break;
        }
    }
    return {};
}

}  // namespace velmora::platform
