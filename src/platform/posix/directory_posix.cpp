// POSIX (Linux) side of directory.h: open folders and the directory reader.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <utility>

#include "platform/posix/posix_state.h"

namespace velmora::platform {
namespace {

// A reader starts with one page: most folders fit, and each folder on the walk's path touches
// only that much new memory (on a small site the pages a run touches are much of its time).
// Where a read fills it, the reader grows to the large buffer, so a directory of a few hundred
// entries takes one system call. Readers are reused along the walk's path, so a deep tree does
// not allocate one buffer per folder.
constexpr std::size_t kFirstReadBytes = 4 * 1024;
constexpr std::size_t kLargeReadBytes = 32 * 1024;
// The longest record getdents64 gives: its header, a 255-byte name and the alignment.
constexpr std::size_t kLongestRecord = offsetof(struct dirent64, d_name) + 256 + 8;

// A folder used only as the base of other calls needs no read permission.
#ifdef O_PATH
constexpr int kBaseFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kBaseFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
// O_DIRECTORY also makes the open of a FIFO that took a folder's place fail at once instead of
// blocking.
constexpr int kReadFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

void CloseDescriptor(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// What the directory read says an entry is: links and file systems that do not say are left
// to Resolve.
EntryType TypeOfRecord(unsigned char d_type) {
    switch (d_type) {
        case DT_REG:
            return EntryType::kFile;
        case DT_DIR:
            return EntryType::kDirectory;
        case DT_LNK:
        case DT_UNKNOWN:
            return EntryType::kUnresolved;
        default:  // a device, a FIFO, a socket
            return EntryType::kOther;
    }
}

OpenStatus StatusOfOpen(int fd) {
    if (fd >= 0) return OpenStatus::kOpened;
    return errno == EMFILE || errno == ENFILE ? OpenStatus::kNoHandles : OpenStatus::kFailed;
}

}  // namespace

// ---- Directory ----

std::error_code Directory::Open(const std::string& path) {
    Close();
    const int fd = ::open(path.c_str(), kBaseFlags);
    if (fd < 0) return LastError();
    state_ = std::make_shared<State>(fd);
    return {};
}

std::error_code Directory::OpenBelow(const Directory& base, const std::string& relative) {
    const int fd = ::openat(DescriptorOf(base), relative.c_str(), kBaseFlags);
    if (fd < 0) return LastError();
    state_ = std::make_shared<State>(fd);
    return {};
}

// ---- DirectoryReader ----

struct DirectoryReader::State {
    int fd = -1;
    bool failed = false;
    std::error_code error;
    bool at_end = false;
    std::optional<DirectoryId> id;
    std::unique_ptr<std::byte[]> buffer;
    std::size_t capacity = 0;  // of buffer
    std::size_t filled = 0;
    std::size_t offset = 0;

    ~State() { CloseDescriptor(fd); }

    OpenStatus Start(int new_fd) {
        const OpenStatus status = StatusOfOpen(new_fd);
        if (status != OpenStatus::kOpened) error = LastError();
        failed = false;
        at_end = false;
        filled = 0;
        offset = 0;
        id.reset();
        if (status != OpenStatus::kOpened) return status;
        fd = new_fd;
        return status;
    }
};

DirectoryReader::DirectoryReader() : state_(std::make_shared<State>()) {}

bool DirectoryReader::Open(const std::string& path) {
    Close();
    return state_->Start(::open(path.c_str(), kReadFlags)) == OpenStatus::kOpened;
}

bool DirectoryReader::Open(const Directory& folder) {
    Close();
    return state_->Start(::openat(DescriptorOf(folder), ".", kReadFlags)) == OpenStatus::kOpened;
}

OpenStatus DirectoryReader::OpenChild(const DirectoryReader& parent, const char* name) {
    Close();
    return state_->Start(::openat(parent.state_->fd, name, kReadFlags));
}

OpenStatus DirectoryReader::OpenParent(const DirectoryReader& child) {
    Close();
    return state_->Start(::openat(child.state_->fd, "..", kReadFlags));
}

void DirectoryReader::Close() { CloseDescriptor(state_->fd); }

void DirectoryReader::CloseAndRelease() {
    Close();
    state_->buffer.reset();
    state_->capacity = 0;
}

bool DirectoryReader::is_open() const { return state_->fd >= 0; }

bool DirectoryReader::failed() const { return state_->failed; }

std::error_code DirectoryReader::error() const { return state_->error; }

bool DirectoryReader::Next(DirectoryEntry& entry) {
    State& s = *state_;
    if (s.fd < 0 || s.at_end || s.failed) return false;
    if (s.offset >= s.filled) {
        // Allocated at the first read: a folder opened only to reach its entries needs none.
        // The last read nearly filled the buffer: more entries are likely to follow.
        const bool grow = s.capacity < kLargeReadBytes && s.filled + kLongestRecord > s.capacity;
        if (!s.buffer || grow) {
            s.capacity = s.buffer ? kLargeReadBytes : kFirstReadBytes;
            s.buffer = std::make_unique_for_overwrite<std::byte[]>(s.capacity);
        }
        ssize_t read = 0;
        do {
            read = ::getdents64(s.fd, s.buffer.get(), s.capacity);
        } while (read < 0 && errno == EINTR);
        if (read <= 0) {
            if (read < 0) s.error = LastError();
            (read == 0 ? s.at_end : s.failed) = true;
            return false;
        }
        s.filled = static_cast<std::size_t>(read);
        s.offset = 0;
    }
    // The kernel aligns every record for struct dirent64.
    const auto* record = reinterpret_cast<const struct dirent64*>(s.buffer.get() + s.offset);
    s.offset += record->d_reclen;
    entry.name = std::string_view(record->d_name);
    entry.type = TypeOfRecord(record->d_type);
    entry.serial = static_cast<std::uint64_t>(record->d_ino);
    return true;
}

EntryType DirectoryReader::Resolve(const char* name) const {
    // fstatat asks without opening: a FIFO would block an open until someone writes to it.
    struct stat info {};
    if (::fstatat(state_->fd, name, &info, 0) != 0) return EntryType::kMissing;
    if (S_ISREG(info.st_mode)) return EntryType::kFile;
    return S_ISDIR(info.st_mode) ? EntryType::kDirectory : EntryType::kOther;
}

std::optional<std::int64_t> DirectoryReader::ModificationTime(const char* name) const {
    return ModificationTimeAt(state_->fd, name);
}

KeptFolder::KeptFolder() : state_(std::make_shared<State>()) {}

std::optional<std::int64_t> KeptFolder::ModificationTime(const char* name) const {
    return ModificationTimeAt(state_->fd, name);
}

std::unique_ptr<KeptFolder> DirectoryReader::Keep() const {
    const int fd = ::fcntl(state_->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    auto kept = std::make_unique<KeptFolder>();
    kept->state().fd = fd;
    return kept;
}

std::optional<DirectoryId> DirectoryReader::Id() {
    State& s = *state_;
    if (!s.id && s.fd >= 0) {
        struct stat info {};
        if (::fstat(s.fd, &info) == 0) {
            s.id = DirectoryId{static_cast<std::uint64_t>(info.st_dev),
                               static_cast<std::uint64_t>(info.st_ino)};
        }
    }
    return s.id;
}

bool DirectoryReader::IsEntryOf(const DirectoryReader& /*parent*/,
                                const std::optional<DirectoryId>& parent_id,
                                const DirectoryEntry& entry) {
    // A mount point's entry gives the serial of the folder under it: such a folder never
    // matches, and is opened the usual way.
    const std::optional<DirectoryId> id = Id();
    return entry.serial != 0 && id && parent_id && id->inode == entry.serial &&
           id->device == parent_id->device;
}

}  // namespace velmora::platform
