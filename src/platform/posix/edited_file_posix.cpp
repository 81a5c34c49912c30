// POSIX side of the files edited for the user (robots.txt): read without following a link, and
// the folder lock that keeps two runs from losing each other's edit.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/fs.h>
#endif

#include <algorithm>
#include <utility>

#include "platform/new_file.h"
#include "platform/posix/posix_state.h"

namespace velmora::platform {
namespace {

FileStamp StampOf(const struct stat& info) {
    return {.device = static_cast<std::uint64_t>(info.st_dev),
            .inode = static_cast<std::uint64_t>(info.st_ino),
            .size = static_cast<std::uint64_t>(info.st_size),
            .modified_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                           info.st_mtim.tv_nsec};
}

// A rename over an immutable or append-only file fails only at the end: asked beforehand.
bool IsImmutable(int fd) {
#if defined(FS_IOC_GETFLAGS)
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) return false;  // no such flags here
    return (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
#else
    (void)fd;
    return false;
#endif
}

EditedKind KindOfLink(int folder_fd, const std::string& name) {
    struct stat target {};
    if (::fstatat(folder_fd, name.c_str(), &target, 0) != 0) return EditedKind::kDanglingLink;
    return S_ISREG(target.st_mode) ? EditedKind::kLink : EditedKind::kLinkToOther;
}

}  // namespace

std::error_code ReadEditedFile(const Directory& folder, const std::string& name,
                               std::size_t max_bytes, EditedFile& file) {
    file = EditedFile{};
    const int folder_fd = DescriptorOf(folder);
    struct stat info {};
    if (::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? std::error_code() : LastError();
    }
    file.stamp = StampOf(info);
    if (S_ISLNK(info.st_mode)) {
        file.kind = KindOfLink(folder_fd, name);
        return {};
    }
    if (S_ISDIR(info.st_mode)) file.kind = EditedKind::kFolder;
    if (!S_ISREG(info.st_mode)) {
        if (file.kind != EditedKind::kFolder) file.kind = EditedKind::kOther;
        return {};
    }
    // O_NOFOLLOW and O_NONBLOCK: a name swapped meanwhile for a link or a FIFO is never
    // followed nor waited on.
    const int fd = ::openat(folder_fd, name.c_str(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) {
            file.kind = KindOfLink(folder_fd, name);
            return {};
        }
        return LastError();
    }
    const OwnedDescriptor owned(fd);
    if (::fstat(fd, &info) != 0) return LastError();
    file.stamp = StampOf(info);
    if (!S_ISREG(info.st_mode)) {
        file.kind = S_ISDIR(info.st_mode) ? EditedKind::kFolder : EditedKind::kOther;
        return {};
    }
    file.kind = EditedKind::kRegular;
    file.links = static_cast<std::uint64_t>(info.st_nlink);
    file.immutable = IsImmutable(fd);
    if (static_cast<std::uint64_t>(info.st_size) > max_bytes) {
        file.too_large = true;
        return {};
    }
    // Read directly, not through ReadToEnd: its nullopt would not say why.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t size = 0;
    for (;;) {
        const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return LastError();
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
        if (size > max_bytes) {
            file.too_large = true;
            return {};
        }
        if (size == bytes.size()) bytes.resize(std::min(bytes.size() * 2, max_bytes + 1));
    }
    bytes.resize(size);
    file.bytes = std::move(bytes);
    return {};
}

struct FolderLock::State {
    int fd = -1;
    ~State() {
        if (fd >= 0) ::close(fd);  // releases the lock
    }
};

FolderLock::FolderLock() : state_(std::make_unique<State>()) {}

FolderLock::~FolderLock() = default;

std::error_code FolderLock::TryLock(const Directory& folder, bool& taken) {
    taken = false;
    if (state_->fd < 0) {
        // Our own descriptor: the folder's may be O_PATH, which flock refuses.
        state_->fd = ::openat(DescriptorOf(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (state_->fd < 0) return LastError();
    }
    if (::flock(state_->fd, LOCK_EX | LOCK_NB) == 0) {
        taken = true;
        return {};
    }
    return errno == EWOULDBLOCK ? std::error_code() : LastError();
}

}  // namespace velmora::platform
