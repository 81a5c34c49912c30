// POSIX (Linux) side of platform.h: the only file of the core that calls the operating system.

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/platform.h"

namespace velmora::platform {
namespace {

// Large enough that a directory of a few hundred entries takes one system call; readers are
// reused along the walk's path, so a deep tree does not allocate one buffer per folder.
constexpr std::size_t kReadBufferBytes = 32 * 1024;

// Descriptors left for everything else the program may open while a walk holds its folders.
constexpr rlim_t kDescriptorMargin = 64;

std::error_code LastError() { return {errno, std::system_category()}; }

}  // namespace

bool DirectoryExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ExecutablePath() {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);  // the name may have been cut short
    }
}

std::optional<LocalTime> FileModificationTime(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    struct tm local {};
    const time_t seconds = info.st_mtime;
    if (::localtime_r(&seconds, &local) == nullptr) return std::nullopt;
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path,
                                                       std::uint64_t max_bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > max_bytes) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t read = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) return std::nullopt;  // an error, or the file shrank under us
        filled += static_cast<std::size_t>(read);
    }
    return bytes;
}

// ---- DirectoryReader ----

DirectoryReader::DirectoryReader() = default;

DirectoryReader::~DirectoryReader() { Close(); }

DirectoryReader::DirectoryReader(DirectoryReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      failed_(other.failed_),
      at_end_(other.at_end_),
      id_(other.id_),
      buffer_(std::move(other.buffer_)),
      filled_(other.filled_),
      offset_(other.offset_) {}

DirectoryReader& DirectoryReader::operator=(DirectoryReader&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        failed_ = other.failed_;
        at_end_ = other.at_end_;
        id_ = other.id_;
        buffer_ = std::move(other.buffer_);
        filled_ = other.filled_;
        offset_ = other.offset_;
    }
    return *this;
}

bool DirectoryReader::Open(const std::string& path) {
    Close();
    return Start(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool DirectoryReader::OpenChild(const DirectoryReader& parent, const char* name) {
    Close();
    return Start(::openat(parent.fd_, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool DirectoryReader::Start(int fd) {
    failed_ = false;
    at_end_ = false;
    filled_ = 0;
    offset_ = 0;
    if (fd < 0) return false;
    fd_ = fd;
    id_.reset();
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<std::byte[]>(kReadBufferBytes);
    return true;
}

void DirectoryReader::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool DirectoryReader::Next(DirectoryEntry& entry) {
    if (fd_ < 0 || at_end_ || failed_) return false;
    if (offset_ >= filled_) {
        ssize_t read = 0;
        do {
            read = ::getdents64(fd_, buffer_.get(), kReadBufferBytes);
        } while (read < 0 && errno == EINTR);
        if (read <= 0) {
            (read == 0 ? at_end_ : failed_) = true;
            return false;
        }
        filled_ = static_cast<std::size_t>(read);
        offset_ = 0;
    }
    // The kernel aligns every record for struct dirent64.
    const auto* record = reinterpret_cast<const struct dirent64*>(buffer_.get() + offset_);
    offset_ += record->d_reclen;
    entry.name = std::string_view(record->d_name);
    switch (record->d_type) {
        case DT_DIR:
            entry.type = EntryType::kDirectory;
            break;
        case DT_LNK:
        case DT_UNKNOWN:
            entry.type = EntryType::kUnresolved;
            break;
        default:
            entry.type = EntryType::kFile;
            break;
    }
    return true;
}

EntryType DirectoryReader::Resolve(const char* name) const {
    struct stat info {};
    if (::fstatat(fd_, name, &info, 0) != 0) return EntryType::kMissing;
    return S_ISDIR(info.st_mode) ? EntryType::kDirectory : EntryType::kFile;
}

std::optional<DirectoryId> DirectoryReader::Id() {
    if (!id_ && fd_ >= 0) {
        struct stat info {};
        if (::fstat(fd_, &info) == 0) {
            id_ = DirectoryId{static_cast<std::uint64_t>(info.st_dev),
                              static_cast<std::uint64_t>(info.st_ino)};
        }
    }
    return id_;
}

std::size_t MaxOpenDirectories() {
    // Each open folder also holds a touched page of its read buffer: this bounds the memory too.
    constexpr rlim_t kMost = 1024;
    struct rlimit limit {};
    rlim_t usable = 1024;  // the usual default, when the limit cannot be read
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        usable = limit.rlim_cur == RLIM_INFINITY ? kMost + kDescriptorMargin : limit.rlim_cur;
    }
    usable = usable > kDescriptorMargin ? std::min(usable - kDescriptorMargin, kMost) : 0;
    return std::max<std::size_t>(static_cast<std::size_t>(usable), 16);
}

// ---- NewFile ----

namespace {

// Not for secrecy: O_EXCL makes the name safe; the characters only avoid collisions.
std::string RandomSuffix() {
    static std::atomic<std::uint64_t> counter{0};
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t state = static_cast<std::uint64_t>(now.tv_nsec) ^
                          (static_cast<std::uint64_t>(now.tv_sec) << 20) ^
                          (static_cast<std::uint64_t>(::getpid()) << 40) ^
                          (counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL);
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(6, 'x');
    for (char& c : suffix) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        c = kAlphabet[state % kAlphabet.size()];
    }
    return suffix;
}

}  // namespace

NewFile::~NewFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::error_code NewFile::CreateUnique(const std::string& prefix) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = prefix + RandomSuffix();
        // 0666 lets the umask (and a default ACL) shape the mode as for any new file.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            path_ = std::move(candidate);
            return {};
        }
        if (errno != EEXIST) return LastError();
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code NewFile::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code NewFile::CopyPermissionsFrom(const std::string& model) {
    struct stat info {};
    if (::stat(model.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    // Only root may give a file away; for anyone else the new file stays theirs.
    if (::fchown(fd_, info.st_uid, info.st_gid) != 0 && errno != EPERM) return LastError();
    if (::fchmod(fd_, info.st_mode & 07777) != 0) return LastError();
    return {};
}

std::error_code NewFile::Sync() { return ::fsync(fd_) == 0 ? std::error_code{} : LastError(); }

std::error_code NewFile::Close() {
    const int fd = std::exchange(fd_, -1);
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    return ::close(fd) == 0 ? std::error_code{} : LastError();
}

std::error_code ReplaceFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code{} : LastError();
}

void RemoveFileQuietly(const std::string& path) noexcept { ::unlink(path.c_str()); }

}  // namespace velmora::platform
