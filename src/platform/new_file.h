#pragma once

// New files that get their final name only when complete, the lookup of what a name to be
// replaced is, and reading and removing the files a new one makes obsolete.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/directory.h"

namespace velmora::platform {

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

// True when `name` in `folder` is a regular file now and the folder's file system writes the data
// of a file that replaces another by rename before the rename reaches the disk (ext3 and ext4 in
// their default modes, on Linux): a crash then leaves the old file or the whole new one, and the
// new file need not be flushed (NewFile::Sync) before it is published. False wherever that is
// not known to hold, Windows included.
bool ReplacingRenameKeepsData(const Directory& folder, const std::string& name);

// A new file in a folder that gets its final name only when it is complete. Where the system
// allows it (Linux O_TMPFILE) the file has no name at all until then, so a run cut short by
// anything, a power cut included, leaves nothing behind; elsewhere it has a short temporary
// name. A run killed meanwhile leaves that file; the name says which process on which machine
// made it, so later runs remove it (see Create). The destructor discards an unpublished file.
// Every call returns the system's error.
class NewFile {
  public:
    NewFile();
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Creates the file in the open folder `folder` (which must stay open until Publish or
    // Discard), with the permissions a newly created file gets (0666 less the umask). When it
    // needs a name, it is TemporaryNamePrefix(temporary_prefix, CurrentProcessId()) + six random
    // characters. First it removes from `folder` the regular files named so by processes of
    // this machine that no longer exist (runs killed before naming their files); the files of
    // live processes and every other name stay, and a folder that cannot be read is no error.
    // On POSIX systems a file also stays while a run holds its lock (every temporary is locked
    // until it has its final name): a run in another PID namespace may carry an id gone here.
    std::error_code Create(const Directory& folder, std::string_view temporary_prefix);

    std::error_code WriteAll(std::string_view bytes);
    // Gives the file the permission bits (and, where allowed, the owner) of the regular file
    // `name` in `folder`; nothing happens when it is missing or not a regular file.
    std::error_code CopyPermissionsFrom(const Directory& folder, const std::string& name);
    // Gives the file the extended attributes of the regular file `name` in `folder` (POSIX: all
    // of them, the access ACL included, applied after CopyPermissionsFrom so the ACL's mask
    // stays the mask) and drops those it got that the old one lacks (an inherited default
    // ACL). Errors when any cannot be copied, so that a caller can leave the old file alone
    // rather than widen access. Windows keeps them in Publish (ReplaceFileW) and does nothing
    // here. Nothing happens when the file is missing.
    std::error_code CopyExtendedAttributesFrom(const Directory& folder, const std::string& name);
    std::error_code Sync();
    // Closes the complete file and gives it the name `name` in its folder, replacing a file of
    // that name in one step. On failure the file is discarded.
    std::error_code Publish(const std::string& name);
    // Closes the file and removes its temporary name, if it has one; never fails.
    void Discard() noexcept;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The start of the temporary names NewFile makes with `temporary_prefix` in the process
// `process_id` on this machine: the prefix, a four-character tag of the machine's name, "-", the
// id, "-" (".velmora-k3x9-4711-").
std::string TemporaryNamePrefix(std::string_view temporary_prefix, std::uint64_t process_id);

// This process's id, as the system numbers processes.
std::uint64_t CurrentProcessId();

// The bytes of the regular file `name` (no separators) in the open folder `folder`, links
// followed; nullopt when it is missing, is not a regular file (a FIFO or a device is never
// opened), cannot be read or holds more than `max_bytes`.
std::optional<std::string> ReadRegularFile(const Directory& folder, const std::string& name,
                                           std::size_t max_bytes);

// Removes the regular file `name` (no separators) from the open folder `folder`; a link, a
// folder or anything else of that name stays. Returns the system's error; a missing name is
// none.
std::error_code RemoveRegularFile(const Directory& folder, const std::string& name);

// What a file edited for the user (robots.txt) is, asked without following a link.
enum class EditedKind {
    kAbsent,
    kRegular,
    kLink,          // a symbolic link (or junction) that ends at a regular file
    kLinkToOther,   // a link to a folder, a FIFO, a device...
    kDanglingLink,  // a link to nothing
    kFolder,
    kOther,  // a FIFO, a device, a socket
};

// Identity and state of a file, to see whether someone changed it between two reads.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
    bool operator==(const FileStamp&) const = default;
};

struct EditedFile {
    EditedKind kind = EditedKind::kAbsent;
    std::uint64_t links = 0;  // hard links of a regular file
    bool immutable = false;   // immutable or append-only (chattr)
    bool too_large = false;   // more than the reader's `max_bytes`: `bytes` is empty
    FileStamp stamp;
    std::string bytes;  // a regular file's whole text
};

// Reads the file `name` (no separators) of `folder` without following a link and without ever
// opening a FIFO or a device (their kind is told, nothing waits). Returns the system's error
// when a regular file (or what the name is) cannot be read; a missing name is kAbsent.
std::error_code ReadEditedFile(const Directory& folder, const std::string& name,
                               std::size_t max_bytes, EditedFile& file);

// An exclusive lock on a folder between processes that take it (POSIX: flock on the folder;
// Windows: a named mutex of the folder's full path). Released by the destructor.
class FolderLock {
  public:
    FolderLock();
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock if nobody holds it: `taken` tells. Returns the system's error.
    std::error_code TryLock(const Directory& folder, bool& taken);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Makes NewFile::CopyExtendedAttributesFrom fail with "operation not supported" (true), or
// return to the default (false). For tests of a file whose attributes cannot be kept, which
// root can always keep on the test's file systems.
void FailExtendedAttributeCopies(bool fail) noexcept;

// Makes NewFile use named temporary files even where unnamed ones work (true), or return to
// the default (false). For tests of the fallback; a no-op where files always have a name.
void UseNamedTemporaryFiles(bool named) noexcept;

}  // namespace velmora::platform
