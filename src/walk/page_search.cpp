#include "walk/page_search.h"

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
#include "platform/run_interrupted.h"
#include "text/text.h"
#include "walk/folder_ids.h"
#include "walk/held_entries.h"
#include "walk/name_filter.h"
#include "walk/page_extensions.h"
#include "walk/read_ahead.h"

namespace velmora {
namespace {

constexpr std::size_t kNoLevel = std::numeric_limits<std::size_t>::max();

// One folder on the current path.
struct Level {
    platform::DirectoryReader reader;         // open, except while its entries are held
    HeldEntries held;                         // the rest of its entries, once it had to be closed
    bool read_failed = false;                 // reading stopped early while entries were being held
    std::error_code read_error;               // the system's reason, then
    std::optional<platform::DirectoryId> id;  // known once the folder was closed early
    std::size_t path_length = 0;              // of path_ with this folder's trailing separator
    std::uint32_t next_index = 0;             // entries read so far, the skipped ones included
    std::shared_ptr<const platform::KeptFolder> kept;  // once a page asked for it
    bool excluded = false;  // the exclusion patterns skip it or a folder above it
};

// The walk keeps one reader per folder on the current path instead of recursing, so a deep
// tree costs no stack. Readers and the path buffer are reused from folder to folder: nothing
// is allocated per entry. When open folders run short, the shallowest open ancestor's remaining
// entries are read into memory and the folder is closed (and opened again when the walk comes
// back to it), so any depth the file system allows is walked, in the same order.
class PageWalk {
  public:
    PageWalk(const std::string& folder, std::string_view extension, std::string_view patterns,
             const FoundPageSink& sink, const PendingEvents& pending_events, WalkProgress* progress)
        : extensions_(extension),
          patterns_(patterns),
          sink_(sink),
          pending_events_(pending_events),
          path_(folder),
          max_open_(platform::MaxOpenDirectories()),
          progress_(progress != nullptr ? *progress : own_progress_) {}

    // `root` is the open folder `folder`: the walk reads it, never its path.
    SearchStats Run(const platform::Directory& root) {
        levels_.emplace_back();
        if (!levels_[0].reader.Open(root)) {
            Unreadable(path_, levels_[0].reader.error());
            return stats_;
        }
        ++progress_.folders_read;
        FirstVisit(levels_[0].reader, false, false);
        read_ahead_.emplace(root, patterns_);
        levels_[0].path_length = path_.size();
        depth_ = 1;
        open_count_ = 1;
        platform::DirectoryEntry entry;
        while (depth_ > 0) {
            ThrowIfStopRequested();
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
            } else if (!Visit(entry)) {
                EntryDone();
            }
        }
        return stats_;
    }

  private:
    // Returns true when the entry is a folder that was entered (it is then the deepest level).
    bool Visit(const platform::DirectoryEntry& entry) {
        // The name decides first: most entries are settled without asking the file system.
        const NameVerdict verdict = JudgeName(entry.name, patterns_);
        if (verdict == NameVerdict::kHidden) return false;
        const bool excluded = verdict == NameVerdict::kExcluded || levels_[depth_ - 1].excluded;
        platform::EntryType type = entry.type;
        const bool maybe_link = type == platform::EntryType::kUnresolved;
        if (maybe_link) {
            // Only links and file systems that do not give the type pay for a stat.
            type = levels_[depth_ - 1].reader.Resolve(entry.name.data());
        }
        // Only regular files are pages; devices, FIFOs and sockets (kOther) are passed over
        // without ever being opened.
        if (type == platform::EntryType::kFile) {
            if (!extensions_.Matches(entry.name)) return false;
            if (excluded) {
                Excluded(entry.name);
            } else {
                Report(entry.name);
            }
            return false;
        }
        // Links out of an excluded folder are not followed: excluding a link is how a site
        // keeps a large tree it links to out of the walk.
        return type == platform::EntryType::kDirectory && !(excluded && maybe_link) &&
               Enter(entry.name, maybe_link, excluded);
    }

    bool Enter(std::string_view name, bool maybe_link, bool excluded) {
        const std::size_t depth = depth_;
        if (levels_.size() == depth) levels_.emplace_back();
        while (open_count_ >= max_open_ && CloseAnAncestor()) {
        }
        const auto open_started = std::chrono::steady_clock::now();
        platform::OpenStatus status = OpenChild(depth, name);
        const auto open_time = std::chrono::steady_clock::now() - open_started;
        while (status == platform::OpenStatus::kNoHandles && CloseAnAncestor()) {
            status = OpenChild(depth, name);
        }
        if (status != platform::OpenStatus::kOpened) {
            if (!excluded) {
                Unreadable(path_ + std::string(name) + platform::kPathSeparator,
                           levels_[depth].reader.error());
            }
            return false;
        }
        ++open_count_;
        const bool below_link = link_level_ < depth;
        if (!FirstVisit(levels_[depth].reader, maybe_link || below_link, excluded)) {
            CloseLevel(levels_[depth]);
            return false;
        }
        if (maybe_link && !below_link) link_level_ = depth;
        Level& child = levels_[depth];
        child.excluded = excluded;
        child.held.Stop();
        child.read_failed = false;
        child.id.reset();
        child.next_index = 0;
        child.kept.reset();
        path_.append(name);
        path_.push_back(platform::kPathSeparator);
        child.path_length = path_.size();
        ++depth_;
        ++progress_.folders_read;
        FollowReadAhead(open_time);
        return true;
    }

    // Tells the read-ahead where the walk is, once it is on (reads were slow).
    void FollowReadAhead(std::chrono::nanoseconds open_time) {
        const bool switched_on = read_ahead_->NoteOpen(open_time);
        if (!read_ahead_->active()) return;
        key_.clear();
        for (std::size_t i = 0; i + 1 < depth_; ++i) key_.push_back(levels_[i].next_index - 1);
        read_ahead_->MoveTo(key_);
        if (switched_on) {
            // The helpers start from every folder on the path: each has subfolders still to come.
            const std::size_t root_length = levels_[0].path_length;
            for (std::size_t i = 0; i < depth_; ++i) {
                if (levels_[i].path_length - root_length >= ReadAhead::kLongestPath) break;
                read_ahead_->Seed(
                    path_.substr(root_length, levels_[i].path_length - root_length),
                    WalkKey(key_.begin(), key_.begin() + static_cast<std::ptrdiff_t>(i)));
            }
        }
    }

    platform::OpenStatus OpenChild(std::size_t depth, std::string_view name) {
        return levels_[depth].reader.OpenChild(levels_[depth - 1].reader, name.data());
    }

    // Records the folder just opened and tells whether the walk should enter it. Links make
    // loops and lattices (folders linking to each other give every order of them as a path), so
    // each folder is walked once: a folder reached through a link, or below one, is entered only
    // when no folder with its identity was entered before; a plain folder only when no link led
    // into it before. So a plain tree lists exactly what it holds, also where the system gives
    // two plain folders one identity (bind mounts). An excluded folder (a plain one) is entered
    // once, only to count its pages, and never when it was walked for pages: the ids of excluded
    // folders are kept apart, so the walk for pages never misses a folder met excluded first.
    bool FirstVisit(platform::DirectoryReader& reader, bool through_link, bool excluded) {
        const std::optional<platform::DirectoryId> id = reader.Id();
        if (!id || !FolderIds::Usable(*id)) return true;  // the system cannot tell: as a plain one
        if (excluded) return !walked_.Contains(*id) && excluded_walked_.Insert(*id);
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
            if (!level.held.active()) {
                level.held.Start();
                platform::DirectoryEntry entry;
                while (level.reader.Next(entry)) {
                    const std::uint32_t index = level.next_index++;
                    const bool never_page = entry.type == platform::EntryType::kOther ||
                                            (entry.type == platform::EntryType::kFile &&
                                             !extensions_.Matches(entry.name));
                    if (!never_page && JudgeName(entry.name, patterns_) != NameVerdict::kHidden) {
                        level.held.Add(entry.name, entry.type, index);
                    }
                }
                level.read_failed = level.reader.failed();
                level.read_error = level.reader.error();
            }
            level.reader.CloseAndRelease();
            level.kept.reset();  // its handle too, where nobody else holds it
            --open_count_;
            return true;
        }
        return false;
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
        if (!level.excluded && (level.held.active() ? level.read_failed : level.reader.failed())) {
            Unreadable(path_, level.held.active() ? level.read_error : level.reader.error());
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
            if (!parent.excluded) {
                Unreadable(path_, std::make_error_code(std::errc::no_such_file_or_directory));
            }
            parent.held.Start();
            parent.read_failed = false;
        }
        close_hint_ = std::min(close_hint_, depth_ - 1);
        EntryDone();  // the subfolder's own entry in its parent ends here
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

    // The page as the sink sees it: its path, and its folder for anything more.
    class Page final : public FoundPage {
      public:
        Page(const std::string& path, Level& folder, const char* name)
            : path_(path), folder_(folder), name_(name) {}
        const std::string& path() const override { return path_; }
        std::optional<std::int64_t> ModificationTime() const override {
            return folder_.reader.ModificationTime(name_);
        }
        std::shared_ptr<const platform::KeptFolder> Folder() const override {
            if (!folder_.kept) folder_.kept = folder_.reader.Keep();
            return folder_.kept;
        }

      private:
        const std::string& path_;
        Level& folder_;
        const char* name_;
    };

    // A page is always an entry of the deepest folder, which is open while its entries are
    // visited (a folder closed early is opened again before the walk comes back to it).
    void Report(std::string_view name) {
        const std::size_t length = path_.size();
        path_.append(name);
        ++progress_.pages_found;
        sink_(Page(path_, levels_[depth_ - 1], name.data()));
        path_.resize(length);
    }

    // A page the exclusion patterns leave out, an entry of the deepest folder.
    void Excluded(std::string_view name) {
        ++stats_.pages_excluded;
        if (stats_.excluded.size() < kNamedExcludedPages) {
            stats_.excluded.push_back(path_ + std::string(name));
        }
    }

    void Unreadable(const std::string& path, const std::error_code& reason) {
        ++stats_.folders_unreadable;
        if (stats_.unreadable.size() < kNamedUnreadableFolders) {
            stats_.unreadable.push_back({path, reason.message()});
        }
    }

    void EntryDone() {
        if (pending_events_) pending_events_();
    }

    PageExtensions extensions_;
    std::string_view patterns_;
    const FoundPageSink& sink_;
    const PendingEvents& pending_events_;
    std::string path_;
    std::deque<Level> levels_;    // a deque: entries keep their place as it grows
    std::size_t depth_ = 0;       // levels on the current path, the root's included
    std::size_t open_count_ = 0;  // of them, the open ones
    std::size_t max_open_;
    std::size_t close_hint_ = 1;         // no open level lies between the root and this one
    std::size_t link_level_ = kNoLevel;  // the shallowest level entered through a link
    FolderIds walked_;                   // every folder entered
    FolderIds linked_;                   // those entered through a link or below one
    FolderIds excluded_walked_;          // excluded folders entered to count their pages
    WalkProgress own_progress_;
    WalkProgress& progress_;
    SearchStats stats_;
    std::optional<ReadAhead> read_ahead_;  // last: its helpers stop before anything else goes
    WalkKey key_;                          // the current folder's place, for the read-ahead
};

}  // namespace

SearchStats FindPageFiles(const platform::Directory& root, const std::string& folder,
                          std::string_view extension, std::string_view patterns,
                          const FoundPageSink& sink, const PendingEvents& pending_events,
                          WalkProgress* progress) {
    return PageWalk(folder, extension, patterns, sink, pending_events, progress).Run(root);
}

}  // namespace velmora
