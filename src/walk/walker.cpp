#include "walk/walker.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/paths.h"
#include "platform/queries.h"
#include "walk/folder_ids.h"
#include "walk/held_entries.h"
#include "walk/read_ahead.h"

namespace velmora {

EntryKind WalkEntry::kind() const {
    if (type_ == platform::EntryType::kUnresolved && reader_ != nullptr) {
        // Only links and file systems that do not give the type pay for a stat.
        type_ = reader_->Resolve(name_.data());
    }
    switch (type_) {
        case platform::EntryType::kFile:
            return maybe_link_ ? EntryKind::kLinkToFile : EntryKind::kFile;
        case platform::EntryType::kDirectory:
            return maybe_link_ ? EntryKind::kLinkToFolder : EntryKind::kFolder;
        default:
            return EntryKind::kOther;
    }
}

std::optional<std::int64_t> WalkEntry::ModificationTime() const {
    if (reader_ == nullptr) return std::nullopt;
    return reader_->ModificationTime(name_.data());
}

std::shared_ptr<const platform::KeptFolder> WalkEntry::Folder() const {
    if (reader_ == nullptr) return nullptr;
    if (!*kept_) *kept_ = reader_->Keep();
    return *kept_;
}

namespace {

constexpr std::size_t kNoLevel = std::numeric_limits<std::size_t>::max();

bool IsDotOrDotDot(std::string_view name) { return name == "." || name == ".."; }

// One folder on the current path.
struct Level {
    platform::DirectoryReader reader;         // open, except while its entries are held
    HeldEntries held;                         // the rest of its entries, once it had to be closed
    bool read_failed = false;                 // reading stopped early while entries were being held
    std::error_code read_error;               // the system's reason, then
    std::optional<platform::DirectoryId> id;  // known once the folder was closed early
    std::size_t path_length = 0;              // of path_ with this folder's trailing separator
    std::uint32_t next_index = 0;             // entries read so far, the skipped ones included
    std::shared_ptr<const platform::KeptFolder> kept;  // once an entry asked for it
    bool apart = false;  // entered with kContinueApart, or below such a folder
};

}  // namespace

// The walk keeps one reader per folder on the current path instead of recursing, so a deep
// tree costs no stack. Readers and the path buffer are reused from folder to folder: nothing
// is allocated per entry. When open folders run short, the shallowest open ancestor's remaining
// entries are read into memory and the folder is closed (and opened again when the walk comes
// back to it), so any depth the file system allows is walked, in the same order.
class TreeWalk {
  public:
    TreeWalk(const std::string& folder, WalkVisitor& visitor)
        : visitor_(visitor),
          path_(folder),
          read_ahead_open_(ReadAhead::OpenFoldersFor(platform::MaxOpenDirectories())),
          max_open_(std::max<std::size_t>(platform::MaxOpenDirectories() - read_ahead_open_, 2)) {}

    // `root` is the open folder `folder`: the walk reads it, never its path.
    bool Run(const platform::Directory& root) {
        levels_.emplace_back();
        if (!levels_[0].reader.Open(root)) {
            ReportError(path_, {}, 0, false, levels_[0].reader.error());
            return !stopped_;
        }
        visitor_.FolderEntered();
        FirstVisit(levels_[0].reader, false, false);
        read_ahead_.emplace(root, visitor_, read_ahead_open_);
        levels_[0].path_length = path_.size();
        depth_ = 1;
        open_count_ = 1;
        platform::DirectoryEntry entry;
        while (depth_ > 0 && !stopped_) {
            Level& level = levels_[depth_ - 1];
            bool got = false;
            if (level.held.active()) {
                std::uint32_t index = 0;
                got = level.held.Next(entry, index);
                level.next_index = index + 1;
            } else {
                got = level.reader.Next(entry);
                ++level.next_index;
            }
            if (!got) {
                LeaveFolder();
            } else if (!IsDotOrDotDot(entry.name)) {
                Visit(entry);
            }
        }
        return !stopped_;
    }

  private:
    void Visit(const platform::DirectoryEntry& read) {
        Level& level = levels_[depth_ - 1];
        WalkEntry entry;
        entry.path_ = &path_;
        entry.name_ = read.name;
        entry.depth_ = depth_;
        entry.type_ = read.type;
        entry.maybe_link_ = read.type == platform::EntryType::kUnresolved;
        entry.apart_ = level.apart;
        entry.reader_ = &level.reader;
        entry.kept_ = &level.kept;
        const WalkAction action = visitor_.Visit(entry);
        path_.resize(level.path_length);
        if (action == WalkAction::kStop) {
            stopped_ = true;
            return;
        }
        if (action == WalkAction::kPrune) return;
        const EntryKind kind = entry.kind();
        if (kind != EntryKind::kFolder && kind != EntryKind::kLinkToFolder) return;
        const bool apart = action == WalkAction::kContinueApart || level.apart;
        // A walk apart never follows links.
        if (apart && entry.maybe_link_) return;
        Enter(read, entry.maybe_link_, apart);
    }

    void Enter(const platform::DirectoryEntry& read, bool maybe_link, bool apart) {
        const std::string_view name = read.name;
        const std::size_t depth = depth_;
        if (levels_.size() == depth) levels_.emplace_back();
        while (open_count_ >= max_open_ && CloseAnAncestor()) {
        }
        std::unique_ptr<FolderListing> listing;
        if (!maybe_link) listing = TakeListing(depth, read);
        std::optional<std::chrono::nanoseconds> open_time;
        if (listing) {
            std::swap(levels_[depth].reader, listing->reader);  // the spent one goes back
        } else {
            const auto open_started = std::chrono::steady_clock::now();
            platform::OpenStatus status = OpenChild(depth, name);
            open_time = std::chrono::steady_clock::now() - open_started;
            while (status == platform::OpenStatus::kNoHandles && CloseAnAncestor()) {
                status = OpenChild(depth, name);
            }
            if (status != platform::OpenStatus::kOpened) {
                ReportError(path_ + std::string(name) + platform::kPathSeparator, name, depth,
                            apart, levels_[depth].reader.error());
                return;
            }
        }
        ++open_count_;
        const bool below_link = link_level_ < depth;
        if (!FirstVisit(levels_[depth].reader, maybe_link || below_link, apart)) {
            CloseLevel(levels_[depth]);
            return;
        }
        if (maybe_link && !below_link) link_level_ = depth;
        Level& child = levels_[depth];
        child.apart = apart;
        child.held.Stop();
        child.read_failed = false;
        child.id.reset();
        child.next_index = 0;
        child.kept.reset();
        if (listing) {
            // Handed out as the entries of a folder closed early are.
            std::swap(child.held, listing->entries);
            child.read_failed = listing->failed;
            child.read_error = listing->error;
            spent_listing_ = std::move(listing);
        }
        path_.append(name);
        path_.push_back(platform::kPathSeparator);
        child.path_length = path_.size();
        ++depth_;
        visitor_.FolderEntered();
        FollowReadAhead(open_time);
    }

    // The helpers' listing of the plain folder `entry` entered next at level `depth`, when they
    // have read it and it is the folder the walk would open (one swapped meanwhile, or a mount
    // point, is opened by the walk itself).
    std::unique_ptr<FolderListing> TakeListing(std::size_t depth,
                                               const platform::DirectoryEntry& entry) {
        if (!read_ahead_->started()) return nullptr;
        FillKey(depth);
        std::unique_ptr<FolderListing> listing = read_ahead_->Take(key_, std::move(spent_listing_));
        if (!listing) return nullptr;
        Level& parent = levels_[depth - 1];
        const std::optional<platform::DirectoryId> parent_id =
            parent.reader.is_open() ? parent.reader.Id() : parent.id;
        if (!listing->reader.IsEntryOf(parent.reader, parent_id, entry)) return nullptr;
        return listing;
    }

    // key_ becomes the place of the folder entered next at level `depth`.
    void FillKey(std::size_t depth) {
        key_.clear();
        for (std::size_t i = 0; i < depth; ++i) key_.push_back(levels_[i].next_index - 1);
    }

    // Tells the read-ahead where the walk is, once it is on (the walk is large or its reads are
    // slow); `open_time` is how long the walk's own open took (nullopt: the helpers read it).
    void FollowReadAhead(std::optional<std::chrono::nanoseconds> open_time) {
        const bool switched_on = read_ahead_->NoteEntered(open_time);
        if (!read_ahead_->active()) return;
        FillKey(depth_ - 1);
        read_ahead_->MoveTo(key_);
        const std::size_t root_length = levels_[0].path_length;
        if (switched_on) {
            // The helpers start from every folder on the path: each has subfolders still to come.
            for (std::size_t i = 0; i < depth_; ++i) {
                if (levels_[i].path_length - root_length >= ReadAhead::kLongestPath) break;
                read_ahead_->Seed(
                    path_.substr(root_length, levels_[i].path_length - root_length),
                    WalkKey(key_.begin(), key_.begin() + static_cast<std::ptrdiff_t>(i)));
            }
        } else if (open_time) {
            // Read by the walk itself: read whole first, so that the helpers go on from its
            // subfolders while the walk visits its entries.
            Level& level = levels_[depth_ - 1];
            subfolders_.clear();
            HoldRest(level, &subfolders_);
            const std::size_t length = level.path_length - root_length;
            read_ahead_->AddSubfolders(path_.substr(root_length, length), key_, subfolders_);
        }
    }

    platform::OpenStatus OpenChild(std::size_t depth, std::string_view name) {
        return levels_[depth].reader.OpenChild(levels_[depth - 1].reader, name.data());
    }

    // Records the folder just opened and tells whether the walk should enter it. Links make
    // loops and lattices (folders linking to each other give every order of them as a path), so
    // each folder is walked once: a folder reached through a link, or below one, is entered only
    // when no folder with its identity was entered before; a plain folder only when no link led
    // into it before. So a plain tree is walked exactly as it is, also where the system gives
    // two plain folders one identity (bind mounts). A folder walked apart (a plain one) is
    // entered once, and never when it was walked for real: the ids of folders walked apart are
    // kept apart, so the real walk never misses a folder met apart first.
    bool FirstVisit(platform::DirectoryReader& reader, bool through_link, bool apart) {
        const std::optional<platform::DirectoryId> id = reader.Id();
        if (!id || !FolderIds::Usable(*id)) return true;  // the system cannot tell: as a plain one
        if (apart) return !walked_.Contains(*id) && walked_apart_.Insert(*id);
        const bool first = walked_.Insert(*id);
        if (through_link) {
            if (!first) return false;
            linked_.Insert(*id);
            return true;
        }
        return linked_.empty() || !linked_.Contains(*id);
    }

    // Holds the remaining entries of the shallowest open folder between the root and the
    // current folder, and closes it. False when there is none.
    bool CloseAnAncestor() {
        for (std::size_t i = std::max<std::size_t>(close_hint_, 1); i + 1 < depth_; ++i) {
            Level& level = levels_[i];
            if (!level.reader.is_open()) continue;
            close_hint_ = i + 1;
            level.id = level.reader.Id();
            if (!level.held.active()) HoldRest(level, nullptr);
            level.reader.CloseAndRelease();
            level.kept.reset();  // its handle too, where nobody else holds it
            --open_count_;
            return true;
        }
        return false;
    }

    // Reads the rest of an open folder's entries into memory, and names its plain subfolders
    // that the visitor does not ignore in `subfolders` (with their indexes) when given.
    void HoldRest(Level& level, std::vector<std::pair<std::string, std::uint32_t>>* subfolders) {
        level.held.Start();
        platform::DirectoryEntry entry;
        while (level.reader.Next(entry)) {
            const std::uint32_t index = level.next_index++;
            if (IsDotOrDotDot(entry.name)) continue;
            level.held.Add(entry.name, entry.type, index, entry.serial);
            if (subfolders != nullptr && entry.type == platform::EntryType::kDirectory &&
                !visitor_.Ignores(entry.name, entry.type)) {
                subfolders->emplace_back(entry.name, index);
            }
        }
        level.read_failed = level.reader.failed();
        level.read_error = level.reader.error();
    }

    void CloseLevel(Level& level) {
        level.reader.Close();
        --open_count_;
    }

    // Ends the deepest folder and returns to its parent, opening the parent again when it was
    // closed early.
    void LeaveFolder() {
        const std::size_t index = depth_ - 1;
        Level& level = levels_[index];
        if (level.held.active() ? level.read_failed : level.reader.failed()) {
            ReportError(path_, NameOf(index), index, level.apart,
                        level.held.active() ? level.read_error : level.reader.error());
        }
        const bool parent_closed = index > 0 && !levels_[index - 1].reader.is_open();
        // Through "..", while this folder is still open: cheap, and right unless a link led here.
        const bool parent_back = parent_closed && ReopenThroughParent(index);
        if (level.reader.is_open()) CloseLevel(level);
        level.kept.reset();
        level.held.Stop();
        if (link_level_ == index) link_level_ = kNoLevel;
        depth_ = index;
        if (depth_ == 0) return;
        path_.resize(levels_[depth_ - 1].path_length);
        if (parent_closed && !parent_back && !ReopenFromOpenAncestor(depth_ - 1)) {
            // The folder went away or was replaced meanwhile: what it still held is lost.
            Level& parent = levels_[depth_ - 1];
            ReportError(path_, NameOf(depth_ - 1), depth_ - 1, parent.apart,
                        std::make_error_code(std::errc::no_such_file_or_directory));
            parent.held.Start();
            parent.read_failed = false;
        }
        close_hint_ = std::min(close_hint_, depth_ - 1);
    }

    // The name of the folder at level `index` on the current path ("" for the root).
    std::string_view NameOf(std::size_t index) const {
        if (index == 0) return {};
        const std::size_t start = levels_[index - 1].path_length;
        return std::string_view(path_).substr(start, levels_[index].path_length - start - 1);
    }

    bool ReopenThroughParent(std::size_t child_index) {
        Level& parent = levels_[child_index - 1];
        if (parent.reader.OpenParent(levels_[child_index].reader) !=
            platform::OpenStatus::kOpened) {
            return false;
        }
        if (parent.reader.Id() != parent.id) {
            parent.reader.Close();
            return false;
        }
        ++open_count_;
        return true;
    }

    // Opens level `index` again name by name from the nearest open folder above it.
    bool ReopenFromOpenAncestor(std::size_t index) {
        std::size_t from = index;
        while (!levels_[from - 1].reader.is_open()) --from;  // the root stays open
        platform::DirectoryReader step[2];
        const platform::DirectoryReader* base = &levels_[from - 1].reader;
        for (std::size_t i = from; i <= index; ++i) {
            const std::size_t start = levels_[i - 1].path_length;
            const std::string name = path_.substr(start, levels_[i].path_length - start - 1);
            platform::DirectoryReader& next = i == index ? levels_[index].reader : step[i % 2];
            if (next.OpenChild(*base, name.c_str()) != platform::OpenStatus::kOpened) return false;
            base = &next;
        }
        Level& level = levels_[index];
        if (level.reader.Id() != level.id) {
            level.reader.Close();
            return false;
        }
        ++open_count_;
        return true;
    }

    // Hands a folder that could not be opened or read to the visitor, as `path` (ends with the
    // separator).
    void ReportError(std::string path, std::string_view name, std::size_t depth, bool apart,
                     const std::error_code& error) {
        error_path_ = std::move(path);
        WalkEntry entry;
        entry.path_ = &error_path_;
        entry.path_complete_ = true;
        entry.name_ = name;
        entry.depth_ = depth;
        entry.type_ = platform::EntryType::kDirectory;
        entry.error_ = error;
        entry.apart_ = apart;
        if (visitor_.Visit(entry) == WalkAction::kStop) stopped_ = true;
    }

    WalkVisitor& visitor_;
    std::string path_;
    std::string error_path_;
    std::deque<Level> levels_;             // a deque: entries keep their place as it grows
    std::size_t depth_ = 0;                // levels on the current path, the root's included
    std::size_t open_count_ = 0;           // of them, the open ones
    std::size_t read_ahead_open_;          // of the descriptor budget, the helpers' share
    std::size_t max_open_;                 // the walk's own share
    std::size_t close_hint_ = 1;           // no open level lies between the root and this one
    std::size_t link_level_ = kNoLevel;    // the shallowest level entered through a link
    bool stopped_ = false;                 // by the visitor
    FolderIds walked_;                     // every folder entered
    FolderIds linked_;                     // those entered through a link or below one
    FolderIds walked_apart_;               // folders entered with kContinueApart or below one
    std::optional<ReadAhead> read_ahead_;  // last: its helpers stop before anything else goes
    WalkKey key_;                          // a folder's place, for the read-ahead
    std::unique_ptr<FolderListing> spent_listing_;  // the last one taken, to give back
    std::vector<std::pair<std::string, std::uint32_t>> subfolders_;  // of a folder read here
};

bool Walk(const platform::Directory& root, const std::string& folder, WalkVisitor& visitor) {
    return TreeWalk(folder, visitor).Run(root);
}

}  // namespace velmora
