#pragma once

// The operating-system calls the core needs, implemented once per platform (the *_posix.cpp
// files; platform_win.cpp for Windows). Nothing outside these files includes OS headers, and
// no platform's state shows here: each class keeps it behind its own State.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace velmora::platform {

// ---- Paths ----

// The separator of local paths this platform writes (a folder's trailing one included).
#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// True for a character that separates folders in a local path: kPathSeparator, and on Windows
// also "/".
constexpr bool IsPathSeparator(char c) {
#if defined(_WIN32)
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

// Whether a directory read gives each entry's modification time (Windows): asking it of the
// reader then costs no system call.
#if defined(_WIN32)
inline constexpr bool kReadGivesTimes = true;
#else
inline constexpr bool kReadGivesTimes = false;
#endif

// ---- Simple queries ----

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

// ---- Open folders ----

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
    std::unique_ptr<State> state_;
};

// ---- Directory reading (page search) ----

// What a directory entry is. kUnresolved: the directory read did not say, or the entry is a
// link; ask DirectoryReader::Resolve. kMissing: a dangling link or an entry that vanished.
enum class EntryType { kFile, kDirectory, kUnresolved, kMissing };

struct DirectoryEntry {
    std::string_view name;  // name.data() is NUL-terminated; valid until the next Next()
    EntryType type = EntryType::kUnresolved;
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

  private:
    std::unique_ptr<State> state_;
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

    // Type of the entry `name` of this directory with links followed.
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

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// How many directories one walk should hold open at once: the open-file limit less a margin for
// the rest of the program (at least 16, at most 1024).
std::size_t MaxOpenDirectories();

// ---- Writing a file beside its target (atomic replace) ----

// What a file to be replaced turned out to be.
enum class TargetKind {
    kAbsent,         // no such name yet: a new file is created
    kRegular,        // a regular file
    kLinkToRegular,  // a symbolic link (chain) that ends at a regular file
    kDanglingLink,   // a link whose target does not exist
    kLinkToOther,    // a link to a folder, a device, ...: not replaced
    kOther,          // a folder, a device, ...: not replaced
};

// Where a new version of a file goes. For a link to a regular file this is the final target,
// so the target is replaced and the link stays.
struct ReplaceTarget {
    TargetKind kind = TargetKind::kAbsent;
    Directory folder;  // the folder that holds `name`
    std::string name;  // one name, no separators
    std::string path;  // for messages: the file finally written (for a link, its target)
};

// Looks up `relative` (a file name, possibly below existing subfolders) in the open folder
// `folder`, whose own path for messages is `folder_path` (ends with a separator). Links are
// followed up to the system's limit. Errors: the system's, for a folder on the way that cannot
// be opened or a link that cannot be read; dangling and odd targets are kinds, not errors.
std::error_code FindReplaceTarget(const Directory& folder, const std::string& folder_path,
                                  const std::string& relative, ReplaceTarget& target);

// A new file in a folder that gets its final name only when it is complete. Where the system
// allows it (Linux O_TMPFILE) the file has no name at all until then, so a run cut short by
// anything, a power cut included, leaves nothing behind; elsewhere it has a short temporary
// name. The destructor discards an unpublished file. Every call returns the system's error.
class NewFile {
  public:
    NewFile();
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Creates the file in the open folder `folder` (which must stay open until Publish or
    // Discard), with the permissions a newly created file gets (0666 less the umask). When it
    // needs a name, it is `temporary_prefix` + six random characters.
    std::error_code Create(const Directory& folder, std::string_view temporary_prefix);

    std::error_code WriteAll(std::string_view bytes);
    // Gives the file the permission bits (and, where allowed, the owner) of the regular file
    // `name` in `folder`; nothing happens when it is missing or not a regular file.
    std::error_code CopyPermissionsFrom(const Directory& folder, const std::string& name);
    std::error_code Sync();
    // Closes the complete file and gives it the name `name` in its folder, replacing a file of
    // that name in one step. On failure the file is discarded.
    std::error_code Publish(const std::string& name);
    // Closes the file and removes its temporary name, if it has one; never fails.
    void Discard() noexcept;

    // The temporary name in the folder; empty while the file has none.
    const std::string& temporary_name() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Makes NewFile use named temporary files even where unnamed ones work (true), or return to
// the default (false). For tests of the fallback; a no-op where files always have a name.
void UseNamedTemporaryFiles(bool named) noexcept;

// ---- Stopping a run from outside ----

// Why the program was asked to stop: Ctrl+C (SIGINT), a closed terminal (SIGHUP), or a request
// to end (SIGTERM; on Windows the console's close, log-off or shut-down events; a session end).
enum class StopRequest { kNone, kInterrupt, kHangUp, kTerminate };

// Turns the requests above into a recorded StopRequest instead of the process's end, so a run
// can stop cleanly; a second request of the same kind ends the process as usual. Also makes
// the file-size limit a write error ("File too large") instead of a silent end (SIGXFSZ
// ignored). Call once, early in main().
void InstallStopHandlers();

// The first request recorded since the start (or the last ClearStopRequest); cheap enough to
// ask for every directory entry. Safe to call from any thread.
StopRequest PendingStopRequest() noexcept;

// Records a request as the handlers do (a window's session end uses it; so do tests). The first
// request wins. Safe in a signal handler.
void RequestStop(StopRequest request) noexcept;

// Forgets a recorded request.
void ClearStopRequest() noexcept;

// The exit status a shell expects after the request (128 + the signal's number on POSIX).
int StopExitStatus(StopRequest request);

}  // namespace velmora::platform
