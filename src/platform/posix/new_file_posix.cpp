// POSIX (Linux) side of new_file.h: a new file that replaces its target in one step, and the
// lookup of that target through links.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "platform/new_file.h"
#include "platform/paths.h"
#include "platform/posix/posix_state.h"
#include "platform/random_name.h"
#include "platform/replace_target.h"

namespace velmora::platform {
namespace {

// Links followed in a row before the lookup gives up, as the kernel does.
constexpr int kMaxLinkHops = 40;

// Errors by which a file system says it cannot make unnamed files; anything else (no space,
// no permission) would hit a named file too and is reported as it is.
bool UnnamedFilesUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}

std::atomic<bool> named_files_only{false};
std::atomic<bool> attribute_copies_fail{false};

std::string ProcPathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

const std::string& ThisHostTag() {
    static const std::string tag = [] {
        std::array<char, 256> name{};  // POSIX: at most 255 bytes
        if (::gethostname(name.data(), name.size() - 1) != 0) return HostTag("");
        return HostTag(name.data());
    }();
    return tag;
}

// True only when the system says no process has this id. A process of another user exists
// (EPERM), and an id that pid_t cannot hold is not judged.
bool ProcessIsGone(std::uint64_t id) {
    if (id == 0 || id > static_cast<std::uint64_t>(INT_MAX)) return false;
    return ::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when `name` in the folder is the file open as `fd`.
bool NameIsFile(int folder_fd, const char* name, int fd) {
    struct stat named {};
    struct stat open {};
    return ::fstatat(folder_fd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &open) == 0 && SameFile(named, open);
}

// Removes the temporary `name` when no process holds its lock. A process id says nothing
// across PID namespaces (containers of one host name, or one machine's sandboxes): a live run
// there may carry an id that is gone here. The kernel's file locks span namespaces (and NFS
// hosts through the server), so the shared lock taken here fails while the run that made the
// file holds its exclusive one, and it is held until the name is gone, so that run cannot take
// the file back meanwhile. Where the file system has no locks, the file stays: nothing proves
// that its run has ended.
void RemoveUnlockedTemporary(int folder_fd, const char* name) {
    const int fd =
        ::openat(folder_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    const OwnedDescriptor owned(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) return;
    if (NameIsFile(folder_fd, name, fd)) ::unlinkat(folder_fd, name, 0);
}

// Removes from the folder the temporaries of `temporary_prefix` that processes of this machine
// left when they were killed before naming them. Process ids are reused: a file whose id now
// belongs to a live process stays until that one ends too; one whose id is gone stays while
// its lock is held (RemoveUnlockedTemporary), so a live run never loses its file.
void RemoveStaleTemporaries(int folder_fd, std::string_view temporary_prefix) {
    // Our own descriptor: the folder's may be O_PATH, which cannot be read.
    const int fd = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // creating the file will say why
    const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
    if (!dir) {
        ::close(fd);
        return;
    }
    const std::string& tag = ThisHostTag();
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::optional<std::uint64_t> id =
            TemporaryNameProcess(entry->d_name, temporary_prefix, tag);
        if (id && ProcessIsGone(*id)) RemoveUnlockedTemporary(folder_fd, entry->d_name);
    }
}

}  // namespace

std::string TemporaryNamePrefix(std::string_view temporary_prefix, std::uint64_t process_id) {
    return TemporaryNameStart(temporary_prefix, ThisHostTag(), process_id);
}

std::uint64_t CurrentProcessId() { return static_cast<std::uint64_t>(::getpid()); }

void UseNamedTemporaryFiles(bool named) noexcept { named_files_only.store(named); }

void FailExtendedAttributeCopies(bool fail) noexcept { attribute_copies_fail.store(fail); }

// ---- NewFile ----

// Takes the lock that keeps other runs from removing the file while it has a temporary name
// (RemoveUnlockedTemporary). Errors: std::errc::file_exists when another run holds a lock on it
// now (it is removing the file: another name is needed); a file system without locks is none.
std::error_code LockTemporary(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return {};
    if (errno == EWOULDBLOCK) return std::make_error_code(std::errc::file_exists);
    return {};
}

struct NewFile::State {
    int folder_fd = -1;  // our own copy, so the folder outlives whoever opened it
    int fd = -1;
    // A copy of fd while the file is renamed: it keeps the lock, which goes with the last
    // descriptor of the open file, after fd is closed to learn of late write errors.
    int lock_fd = -1;
    std::string prefix;
    std::string name;  // the temporary name, empty while the file has none

    ~State() {
        if (fd >= 0) ::close(fd);
        if (lock_fd >= 0) ::close(lock_fd);
        if (folder_fd >= 0) ::close(folder_fd);
    }

    // Gives the file a temporary name; used for a file made without one.
    std::error_code LinkUnnamed() {
        const std::string source = ProcPathOf(fd);
        return CreateWithFreshName(prefix, name, [&](const std::string& candidate) {
            return ::linkat(AT_FDCWD, source.c_str(), folder_fd, candidate.c_str(),
                            AT_SYMLINK_FOLLOW) == 0
                       ? std::error_code()
                       : LastError();
        });
    }

    std::error_code CreateNamed() {
        return CreateWithFreshName(prefix, name, [&](const std::string& candidate) {
            // 0666 lets the umask (and a default ACL) shape the mode as for any new file.
            fd = ::openat(folder_fd, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          0666);
            if (fd < 0) return LastError();
            // Another run may have judged the name stale between the open and the lock: then
            // the name is no longer this file, or that run holds it, and a fresh name is used.
            std::error_code error = LockTemporary(fd);
            if (!error && !NameIsFile(folder_fd, candidate.c_str(), fd)) {
                error = std::make_error_code(std::errc::file_exists);
            }
            if (error) ::close(std::exchange(fd, -1));
            return error;
        });
    }
};

NewFile::NewFile() : state_(std::make_unique<State>()) {}

NewFile::~NewFile() { Discard(); }

std::error_code NewFile::Create(const Directory& folder, std::string_view temporary_prefix) {
    Discard();
    State& s = *state_;
    s.prefix = TemporaryNamePrefix(temporary_prefix, CurrentProcessId());
    s.folder_fd = ::fcntl(DescriptorOf(folder), F_DUPFD_CLOEXEC, 0);
    if (s.folder_fd < 0) return LastError();
    RemoveStaleTemporaries(s.folder_fd, temporary_prefix);
#ifdef O_TMPFILE
    // The name is given through /proc at the end, so without /proc a named file is used.
    if (!named_files_only.load(std::memory_order_relaxed) && ::access("/proc/self/fd", X_OK) == 0) {
        s.fd = ::openat(s.folder_fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (s.fd >= 0) {
            // Locked now: it gets a temporary name for a moment in Publish. No other run can
            // hold a lock on a file that has no name yet.
            (void)LockTemporary(s.fd);
            return {};
        }
        if (!UnnamedFilesUnsupported(errno)) return LastError();
    }
#endif
    return s.CreateNamed();
}

std::error_code NewFile::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(state_->fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code NewFile::CopyPermissionsFrom(const Directory& folder, const std::string& name) {
    struct stat info {};
    if (::fstatat(DescriptorOf(folder), name.c_str(), &info, 0) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    // Only root may give a file away; for anyone else the new file stays theirs.
    if (::fchown(state_->fd, info.st_uid, info.st_gid) != 0 && errno != EPERM) {
        return LastError();
    }
    if (::fchmod(state_->fd, info.st_mode & 07777) != 0) return LastError();
    return {};
}

#if defined(__linux__)
namespace {

// The attribute names of `fd`, each ending with a NUL; nullopt with `error` set on failure.
std::optional<std::string> AttributeNames(int fd, std::error_code& error) {
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            // A file system without attributes has none to lose.
            if (errno == ENOTSUP) return std::string();
            error = LastError();
            return std::nullopt;
        }
        std::string names(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return names;
        }
        if (errno != ERANGE) {  // ERANGE: one was added meanwhile
            error = LastError();
            return std::nullopt;
        }
    }
}

std::error_code AttributeValue(int fd, const char* name, std::string& value) {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
        if (size < 0) return LastError();
        value.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return {};
        }
        if (errno != ERANGE) return LastError();
    }
}

template <typename Visit>
void ForEachName(const std::string& names, Visit visit) {
    for (std::size_t pos = 0; pos < names.size();) {
        const std::size_t end = names.find('\0', pos);
        visit(names.c_str() + pos);
        pos = end == std::string::npos ? names.size() : end + 1;
    }
}

bool Contains(const std::string& names, std::string_view name) {
    bool found = false;
    ForEachName(names, [&](const char* each) { found = found || name == each; });
    return found;
}

}  // namespace

std::error_code NewFile::CopyExtendedAttributesFrom(const Directory& folder,
                                                    const std::string& name) {
    if (attribute_copies_fail.load()) return {ENOTSUP, std::system_category()};
    const int source = ::openat(DescriptorOf(folder), name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (source < 0) return errno == ENOENT ? std::error_code() : LastError();
    const OwnedDescriptor owned(source);
    std::error_code error;
    const std::optional<std::string> old_names = AttributeNames(source, error);
    if (!old_names) return error;
    const std::optional<std::string> new_names = AttributeNames(state_->fd, error);
    if (!new_names) return error;
    // What the new file inherited (a folder's default ACL) would differ from the old file.
    ForEachName(*new_names, [&](const char* each) {
        if (!error && !Contains(*old_names, each) && ::fremovexattr(state_->fd, each) != 0 &&
            errno != ENODATA) {
            error = LastError();
        }
    });
    std::string value;
    ForEachName(*old_names, [&](const char* each) {
        if (error) return;
        error = AttributeValue(source, each, value);
        if (!error && ::fsetxattr(state_->fd, each, value.data(), value.size(), 0) != 0) {
            error = LastError();
        }
    });
    return error;
}
#else
std::error_code NewFile::CopyExtendedAttributesFrom(const Directory&, const std::string&) {
    if (attribute_copies_fail.load()) return {ENOTSUP, std::system_category()};
    return {};
}
#endif

std::error_code NewFile::Sync() {
    return ::fsync(state_->fd) == 0 ? std::error_code{} : LastError();
}

std::error_code NewFile::Publish(const std::string& name) {
    State& s = *state_;
    std::error_code error;
    if (s.name.empty()) error = s.LinkUnnamed();
    if (!error) {
        // Without a free descriptor for the copy, the lock ends a moment early: the file is
        // then only as safe as its process id makes it.
        s.lock_fd = ::fcntl(s.fd, F_DUPFD_CLOEXEC, 0);
        const int fd = std::exchange(s.fd, -1);
        // Linux releases the descriptor even when close reports an error: never retried.
        if (::close(fd) != 0) error = LastError();
    }
    if (!error && ::renameat(s.folder_fd, s.name.c_str(), s.folder_fd, name.c_str()) != 0) {
        error = LastError();
    }
    if (error) {
        Discard();
        return error;
    }
    s.name.clear();  // the file now has its own name: nothing to discard
    Discard();
    return {};
}

void NewFile::Discard() noexcept {
    State& s = *state_;
    if (s.fd >= 0) ::close(std::exchange(s.fd, -1));
    if (!s.name.empty()) ::unlinkat(s.folder_fd, s.name.c_str(), 0);
    s.name.clear();
    if (s.lock_fd >= 0) ::close(std::exchange(s.lock_fd, -1));
    if (s.folder_fd >= 0) ::close(std::exchange(s.folder_fd, -1));
}

// ---- Files a new one makes obsolete ----

std::optional<std::string> ReadRegularFile(const Directory& folder, const std::string& name,
                                           std::size_t max_bytes) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd =
        ::openat(DescriptorOf(folder), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const OwnedDescriptor owned(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > max_bytes) {
        return std::nullopt;
    }
    return ReadToEnd(fd, static_cast<std::size_t>(info.st_size), max_bytes);
}

std::optional<std::string> ReadToEnd(int fd, std::size_t expected_bytes, std::size_t max_bytes) {
    // One byte more than expected, so the end shows without growing the buffer.
    std::string bytes(std::min(expected_bytes, max_bytes) + 1, '\0');
    std::size_t size = 0;
    for (;;) {
        const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
        if (size > max_bytes) return std::nullopt;  // it grew meanwhile
        if (size == bytes.size()) bytes.resize(std::min(bytes.size() * 2, max_bytes + 1));
    }
    bytes.resize(size);
    return bytes;
}

std::error_code RemoveRegularFile(const Directory& folder, const std::string& name) {
    struct stat info {};
    if (::fstatat(DescriptorOf(folder), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? std::error_code() : LastError();
    }
    if (!S_ISREG(info.st_mode)) return {};
    if (::unlinkat(DescriptorOf(folder), name.c_str(), 0) != 0 && errno != ENOENT) {
        return LastError();
    }
    return {};
}

// ---- FindReplaceTarget ----

namespace {

std::error_code ReadLink(int folder_fd, const std::string& name, std::string& text) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlinkat(folder_fd, name.c_str(), buffer.data(), buffer.size());
        if (length < 0) return LastError();
        if (static_cast<std::size_t>(length) < buffer.size()) {
            text.assign(buffer.data(), static_cast<std::size_t>(length));
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool IsMissingPath(int error) { return error == ENOENT || error == ENOTDIR; }

// Moves `target` one link further: to the folder and name the link `target.name` points at.
// Sets `ended` and `target.kind` when the chain ends here (dangling, or a folder).
std::error_code FollowLink(ReplaceTarget& target, bool& ended) {
    std::string text;
    if (std::error_code error = ReadLink(DescriptorOf(target.folder), target.name, text)) {
        return error;
    }
    target.path =
        text.starts_with('/') ? text : std::string(SplitLastName(target.path).folder) + text;
    const auto [folder_part, name] = SplitLastName(text);
    if (name.empty() || name == "." || name == "..") {
        // A link to a folder by a folder-like name ("dir/", "..").
        struct stat info {};
        const bool exists = ::fstatat(DescriptorOf(target.folder), text.c_str(), &info, 0) == 0;
        target.kind = exists ? TargetKind::kLinkToOther : TargetKind::kDanglingLink;
        ended = true;
        return {};
    }
    if (!folder_part.empty()) {
        Directory next;
        if (std::error_code error = next.OpenBelow(target.folder, std::string(folder_part))) {
            if (!IsMissingPath(error.value())) return error;
            target.kind = TargetKind::kDanglingLink;
            ended = true;
            return {};
        }
        target.folder = std::move(next);
    }
    target.name = name;
    return {};
}

}  // namespace

std::error_code FindReplaceTarget(const Directory& folder, const std::string& folder_path,
                                  const std::string& relative, ReplaceTarget& target) {
    if (std::error_code error = StartReplaceTarget(folder, folder_path, relative, target)) {
        return error;
    }
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        const bool through_link = hop > 0;
        struct stat info {};
        if (::fstatat(DescriptorOf(target.folder), target.name.c_str(), &info,
                      AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return LastError();
            target.kind = through_link ? TargetKind::kDanglingLink : TargetKind::kAbsent;
            return {};
        }
        if (S_ISREG(info.st_mode)) {
            target.kind = through_link ? TargetKind::kLinkToRegular : TargetKind::kRegular;
            return {};
        }
        if (!S_ISLNK(info.st_mode)) {
            target.kind = through_link ? TargetKind::kLinkToOther : TargetKind::kOther;
            return {};
        }
        bool ended = false;
        if (std::error_code error = FollowLink(target, ended)) return error;
        if (ended) return {};
    }
    return {ELOOP, std::system_category()};
}

}  // namespace velmora::platform
