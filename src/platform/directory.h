#pragma once

// Open folders and reading their entries, for the walk. Each class keeps its platform
// state behind its own State, which only the platform half (posix/, win/) defines, creates and
// closes (its destructor releases what it holds). The classes hold it in a shared_ptr for the
// deleter it carries: owning and moving the state then needs no complete type, so those members
// are written once (directory.cpp). Copies are deleted: a state is never shared.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace velmora::platform {

// Whether a directory read gives each entry's modification time (Windows): asking it of the
// reader then costs no system call.
#if defined(_WIN32)
inline constexpr bool kReadGivesTimes = true;
#else
inline constexpr bool kReadGivesTimes = false;
#endif

// Identity of a directory, so a walk can recognise a folder it is already inside
// (device and inode; on Windows volume serial number and file index).
struct DirectoryId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const DirectoryId&) const = default;
};

// An open folder. Files are later named relative to it, so the work stays in this folder even
// when it is renamed or moved while a run goes on. Closed by the destructor.
class Directory {
  public:
    Directory();
    ~Directory();
    Directory(Directory&&) noexcept;
    Directory& operator=(Directory&&) noexcept;
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    // Opens the folder `path` (links followed). Returns the system's error.
    std::error_code Open(const std::string& path);
    // Opens the folder `relative` (one or more names joined by separators, links followed)
    // below the open folder `base`.
    std::error_code OpenBelow(const Directory& base, const std::string& relative);
    void Close();
    bool is_open() const;

    // The platform's handle, for the platform files only (each defines State).
    struct State;
    const State* state() const { return state_.get(); }

  private:
    std::shared_ptr<State> state_;
};

// What a directory entry is. kFile: a regular file. kOther: a device, a FIFO, a socket or
// anything else that is neither a regular file nor a folder; opening one may block (a FIFO) or
// act on a device, so nothing opens it. kUnresolved: the directory read did not say, or the
// entry is a link; ask DirectoryReader::Resolve. kMissing: a dangling link or an entry that
// vanished.
enum class EntryType { kFile, kDirectory, kOther, kUnresolved, kMissing };

struct DirectoryEntry {
    std::string_view name;  // name.data() is NUL-terminated; valid until the next Next()
    EntryType type = EntryType::kUnresolved;
    // The entry's file serial number (inode) as the folder read gives it; 0 where the read does
    // not give one (Windows). For a folder that is not a mount point it is the folder's
    // DirectoryId::inode.
    std::uint64_t serial = 0;
};

// How opening a folder ended. kNoHandles: the process ran out of descriptors (handles); closing
// another folder and trying again may succeed.
enum class OpenStatus { kOpened, kFailed, kNoHandles };

// A folder kept open to ask its entries' times later, from any thread, after the reader that
// opened it has moved on.
class KeptFolder {
  public:
    KeptFolder();
    ~KeptFolder();
    KeptFolder(const KeptFolder&) = delete;
    KeptFolder& operator=(const KeptFolder&) = delete;

    // As DirectoryReader::ModificationTime.
    std::optional<std::int64_t> ModificationTime(const char* name) const;

    struct State;  // for the platform files only
    State& state() { return *state_; }
    const State& state() const { return *state_; }

  private:
    std::shared_ptr<State> state_;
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
    // Opens a reader of its own on the open folder `folder`, which stays open.
    bool Open(const Directory& folder);
    // Opens the entry `name` of the open directory `parent` (links followed), without building
    // its full path.
    OpenStatus OpenChild(const DirectoryReader& parent, const char* name);
    // Opens the folder that holds the open directory `child` (its ".."). For a folder reached
    // through a link this is the link target's parent: compare Id() before trusting it.
    OpenStatus OpenParent(const DirectoryReader& child);
    // Releases the handle; Id(), once asked, stays known. The read buffer is kept for reuse.
    void Close();
    // Closes and frees the read buffer too: for a folder whose remaining entries are held
    // elsewhere, so that a deep walk does not keep a buffer per folder.
    void CloseAndRelease();
    bool is_open() const;

    // The next entry; false at the end or when reading failed (then failed() is true).
    bool Next(DirectoryEntry& entry);
    bool failed() const;
    // The system's reason of the last open or read that failed.
    std::error_code error() const;

    // Type of the entry `name` of this directory with links followed: kFile, kDirectory, kOther,
    // or kMissing when it cannot be asked. Asks without opening the entry (POSIX), or opens it
    // for its attributes only (Windows, where a link is followed by opening it).
    EntryType Resolve(const char* name) const;

    // Last modification time of the entry `name` of this directory (links followed), in
    // seconds since 1970-01-01 UTC; nullopt when it cannot be queried.
    std::optional<std::int64_t> ModificationTime(const char* name) const;
    // The open folder, kept for ModificationTime after the reader moves on; nullptr when the
    // system has no handle left for it.
    std::unique_ptr<KeptFolder> Keep() const;

    // Identity of the directory, asked of the system on the first call only; nullopt when the
    // system cannot tell.
    std::optional<DirectoryId> Id();

    // Whether this open folder, opened some other way (by its path below the walked folder), is
    // the entry `entry` of the folder `parent` (open or closed, its Id() asked before it was
    // closed): the one OpenChild would open now. POSIX compares the entry's serial number and
    // the parent's device; Windows, whose readers work by path, compares the paths.
    bool IsEntryOf(const DirectoryReader& parent, const std::optional<DirectoryId>& parent_id,
                   const DirectoryEntry& entry);

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace velmora::platform
