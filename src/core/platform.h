#pragma once

// The operating-system calls the core needs, implemented once per platform
// (platform_posix.cpp; a platform_win.cpp joins it for the Windows front end). Nothing outside
// this header and its implementations includes OS headers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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

// The bytes of the regular file `path` (links followed); nullopt when it cannot be opened or
// read, is not a regular file, or holds more than `max_bytes`.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path,
                                                       std::uint64_t max_bytes);

// ---- Directory reading (page search) ----

// What a directory entry is. kUnresolved: the directory read did not say, or the entry is a
// link; ask DirectoryReader::Resolve. kMissing: a dangling link or an entry that vanished.
enum class EntryType { kFile, kDirectory, kUnresolved, kMissing };

// Identity of a directory, so a walk can recognise a folder it is already inside.
struct DirectoryId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const DirectoryId&) const = default;
};

struct DirectoryEntry {
    std::string_view name;  // name.data() is NUL-terminated; valid until the next Next()
    EntryType type = EntryType::kUnresolved;
};

// Reads one directory's entries in the order the file system gives, "." and ".." included.
// A closed reader keeps its buffer, so one reader can serve many directories in turn.
class DirectoryReader {
  public:
    DirectoryReader();
    ~DirectoryReader();
    DirectoryReader(DirectoryReader&&) noexcept;
    DirectoryReader& operator=(DirectoryReader&&) noexcept;
    DirectoryReader(const DirectoryReader&) = delete;
    DirectoryReader& operator=(const DirectoryReader&) = delete;

    // Opens the directory `path` (links followed). False when it cannot be opened.
    bool Open(const std::string& path);
    // Opens the entry `name` of the open directory `parent` (links followed), without building
    // its full path. False when it is not a directory or cannot be opened.
    bool OpenChild(const DirectoryReader& parent, const char* name);
    void Close();

    // The next entry; false at the end or when reading failed (then failed() is true).
    bool Next(DirectoryEntry& entry);
    bool failed() const { return failed_; }

    // Type of the entry `name` of this directory with links followed.
    EntryType Resolve(const char* name) const;

    // Identity of the open directory, asked of the system on the first call only; nullopt
    // when the system cannot tell.
    std::optional<DirectoryId> Id();

  private:
    bool Start(int fd);

    int fd_ = -1;
    bool failed_ = false;
    bool at_end_ = false;
    std::optional<DirectoryId> id_;
    std::unique_ptr<std::byte[]> buffer_;
    std::size_t filled_ = 0;
    std::size_t offset_ = 0;
};

// How many directories one walk may hold open at once: the open-file limit less a margin for
// the rest of the program (at least 16, at most 1024).
std::size_t MaxOpenDirectories();

// ---- Writing a file beside its target (atomic replace) ----

// A newly created file, closed (not removed) by the destructor. Every call returns the
// system's error, or an empty error_code on success.
class NewFile {
  public:
    NewFile() = default;
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Creates a file that did not exist, named `prefix` + a few random characters, with the
    // permissions a newly created file gets (0666 less the umask).
    std::error_code CreateUnique(const std::string& prefix);
    const std::string& path() const { return path_; }

    std::error_code WriteAll(std::string_view bytes);
    // Gives the file the permission bits (and, where allowed, the owner) of the regular file
    // `model`; nothing happens when `model` is missing or not a regular file.
    std::error_code CopyPermissionsFrom(const std::string& model);
    std::error_code Sync();
    std::error_code Close();

  private:
    int fd_ = -1;
    std::string path_;
};

// Renames `from` to `to`, replacing `to` in one step.
std::error_code ReplaceFile(const std::string& from, const std::string& to);

// Removes the file `path`; errors are ignored (used for clean-up).
void RemoveFileQuietly(const std::string& path) noexcept;

}  // namespace velmora::platform
