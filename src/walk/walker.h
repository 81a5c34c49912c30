#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/directory.h"

namespace velmora {

// What an entry is, links followed. A folder's or file's link is told apart from the folder
// or file itself, and so is an entry of a file system that does not give the type (it is asked
// as a link is).
enum class EntryKind { kFile, kFolder, kLinkToFile, kLinkToFolder, kOther };

// What the walk does after the visitor has seen an entry.
enum class WalkAction {
    kContinue,  // go on; a folder (or a link to one) is entered
    kPrune,     // go on, but do not enter this folder
    kStop,      // end the walk now
    // Enter this folder as a walk apart: only plain folders, once each, and never one the walk
    // entered with kContinue; what it enters does not keep the walk out of those folders later.
    // For looking into a part of the tree that is not really walked (to count what it holds).
    kContinueApart,
};

// One entry as the walk hands it over, valid only during the call.
class WalkEntry {
  public:
    // The walked folder's path + the entry's relative path. For an error, the folder's path
    // ending with the separator.
    const std::string& path() const {
        if (!path_complete_) {
            path_->append(name_);
            path_complete_ = true;
        }
        return *path_;
    }
    std::string_view name() const { return name_; }
    // 1 for the walked folder's own entries; 0 for the walked folder itself (an error only).
    std::size_t depth() const { return depth_; }
    // Asks the system only for links and where the folder read did not tell.
    EntryKind kind() const;
    // Set when this folder could not be opened or read to the end (the system's reason); the
    // entry is then the folder, handed over again (or for the first time, the walked folder).
    const std::error_code& error() const { return error_; }
    // Inside a folder entered with kContinueApart, or that folder itself (for its error).
    bool apart() const { return apart_; }

    // Last modification time, links followed, in seconds since 1970-01-01 UTC; asked of the
    // system only when called, relative to the open folder. nullopt when the system cannot
    // tell (the entry vanished).
    std::optional<std::int64_t> ModificationTime() const;
    // The entry's folder, kept open as long as the pointer is held, to ask the time later or on
    // another thread; the same pointer for every entry of the folder. nullptr when the system
    // has no handle left.
    std::shared_ptr<const platform::KeptFolder> Folder() const;

  private:
    friend class TreeWalk;
    WalkEntry() = default;

    std::string* path_ = nullptr;  // the walk's buffer, holding the folder's path
    mutable bool path_complete_ = false;
    std::string_view name_;
    std::size_t depth_ = 0;
    mutable platform::EntryType type_ = platform::EntryType::kUnresolved;
    bool maybe_link_ = false;  // the folder read did not tell the type: asked as a link's
    std::error_code error_;
    bool apart_ = false;
    const platform::DirectoryReader* reader_ = nullptr;  // of the entry's folder
    std::shared_ptr<const platform::KeptFolder>* kept_ = nullptr;
};

// Steers a walk: sees every entry and answers what the walk does next.
class WalkVisitor {
  public:
    virtual ~WalkVisitor() = default;
    // Each entry of each folder entered ("." and ".." never), and each folder that could not be
    // opened or read with its error. Decide on the name first: the kind costs a system call
    // for links.
    virtual WalkAction Visit(const WalkEntry& entry) = 0;
    // A folder was opened and is entered, the walked folder itself first.
    virtual void FolderEntered() {}
    // Whether an entry needs no visit: the visitor would answer kContinue and do nothing with
    // it, or kPrune. `type` is what the folder read gives (kUnresolved for a link or an unknown
    // type). Asked on the helper threads that read folders ahead, which leave such entries out
    // (and never read such a folder): on a large site most entries are files no list wants.
    virtual bool Ignores(std::string_view /*name*/, platform::EntryType /*type*/) const {
        return false;
    }
};

// Walks the open folder `root`, whose path `folder` (ends with the path separator) starts every
// path handed over, depth-first in the order the file system gives, to any depth; the folder is
// walked even when it is renamed or moved meanwhile. Directory links are followed, but each
// folder is entered once: a link into a folder already walked or being walked is not entered; a
// plain folder is, unless a link led into it before. Devices, FIFOs and sockets are never
// opened. Memory grows only with the folders walked (an identity of 16 bytes each) and the
// entries of folders that had to be closed early for lack of descriptors. When folder reads are
// slow (a cold disk), helper threads read the folders the walk reaches next (see ReadAhead); all
// visits still come from this thread, in this order. Returns false when the visitor stopped the
// walk; exceptions from the visitor end the walk and propagate.
bool Walk(const platform::Directory& root, const std::string& folder, WalkVisitor& visitor);

}  // namespace velmora
