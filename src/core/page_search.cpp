#include "core/page_search.h"

#include <cstddef>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/pattern_list.h"
#include "core/platform.h"
#include "core/text.h"

namespace velmora {
namespace {

// The walk keeps one open reader per folder on the current path instead of recursing, so a
// deep tree costs neither stack nor a descriptor per folder it has left. Readers and the path
// buffer are reused from folder to folder: nothing is allocated per entry.
class PageWalk {
  public:
    PageWalk(const std::string& folder, std::string_view extension, std::string_view patterns,
             const FoundPageSink& sink, const PendingEvents& pending_events, WalkProgress* progress)
        : extension_(extension),
          patterns_(patterns),
          sink_(sink),
          pending_events_(pending_events),
          path_(folder),
          max_open_(platform::MaxOpenDirectories()),
          progress_(progress != nullptr ? *progress : own_progress_) {}

    SearchStats Run() {
        readers_.emplace_back();
        if (!readers_[0].Open(path_)) {
            Unreadable(path_, readers_[0].error());
            return stats_;
        }
        ++progress_.folders_read;
        path_lengths_.push_back(path_.size());
        std::size_t depth = 1;  // readers open, the root's included
        platform::DirectoryEntry entry;
        while (depth > 0) {
            platform::DirectoryReader& reader = readers_[depth - 1];
            if (!reader.Next(entry)) {
                if (reader.failed()) Unreadable(path_, reader.error());
                reader.Close();
                --depth;
                if (depth > 0) {
                    path_.resize(path_lengths_[depth - 1]);
                    EntryDone();  // the subfolder's own entry in its parent ends here
                }
                continue;
            }
            if (Visit(depth, entry)) {
                ++depth;
            } else {
                EntryDone();
            }
        }
        return stats_;
    }

  private:
    // Returns true when the entry is a folder that was opened as readers_[depth].
    bool Visit(std::size_t depth, const platform::DirectoryEntry& entry) {
        // The name decides first: most entries are settled without asking the file system.
        if (entry.name.empty() || entry.name.front() == '.') return false;
        if (MatchesPatternList(entry.name, patterns_)) return false;
        platform::EntryType type = entry.type;
        const bool maybe_link = type == platform::EntryType::kUnresolved;
        if (maybe_link) {
            // Only links and file systems that do not give the type pay for a stat.
            type = readers_[depth - 1].Resolve(entry.name.data());
        }
        if (type == platform::EntryType::kFile) {
            if (HasPageExtension(entry.name, extension_)) Report(readers_[depth - 1], entry.name);
            return false;
        }
        return type == platform::EntryType::kDirectory && Enter(depth, entry.name, maybe_link);
    }

    // Only a link can lead back to a folder on the current path, so only a folder reached
    // through one (or of a type the directory read did not give) is compared with its
    // ancestors: descending by plain folders costs no identity queries at all.
    bool Enter(std::size_t depth, std::string_view name, bool maybe_link) {
        if (depth >= max_open_) {
            // Deeper than the descriptors allow: reported as a folder that could not be read.
            Unreadable(path_ + std::string(name) + platform::kPathSeparator,
                       std::make_error_code(std::errc::too_many_files_open));
            return false;
        }
        if (readers_.size() == depth) readers_.emplace_back();
        platform::DirectoryReader& child = readers_[depth];
        if (child.OpenChild(readers_[depth - 1], name.data()) != platform::OpenStatus::kOpened) {
            Unreadable(path_ + std::string(name) + platform::kPathSeparator, child.error());
            return false;
        }
        if (maybe_link && IsOnPath(depth)) {
            // A link back to an ancestor: entering it would never end.
            child.Close();
            return false;
        }
        path_.append(name);
        path_.push_back('/');
        ++progress_.folders_read;
        if (path_lengths_.size() == depth) {
            path_lengths_.push_back(path_.size());
        } else {
            path_lengths_[depth] = path_.size();
        }
        return true;
    }

    // True when the folder just opened as readers_[depth] is one of the folders above it.
    bool IsOnPath(std::size_t depth) {
        const std::optional<platform::DirectoryId> id = readers_[depth].Id();
        if (!id) return false;
        for (std::size_t i = 0; i < depth; ++i) {
            if (readers_[i].Id() == id) return true;
        }
        return false;
    }

    // The page as the sink sees it: its path, and its folder for anything more.
    class Page final : public FoundPage {
      public:
        Page(const std::string& path, const platform::DirectoryReader& folder, const char* name)
            : path_(path), folder_(folder), name_(name) {}
        const std::string& path() const override { return path_; }
        std::optional<std::int64_t> ModificationTime() const override {
            return folder_.ModificationTime(name_);
        }

      private:
        const std::string& path_;
        const platform::DirectoryReader& folder_;
        const char* name_;
    };

    void Report(const platform::DirectoryReader& folder, std::string_view name) {
        const std::size_t length = path_.size();
        path_.append(name);
        ++progress_.pages_found;
        sink_(Page(path_, folder, name.data()));
        path_.resize(length);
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

    std::string_view extension_;
    std::string_view patterns_;
    const FoundPageSink& sink_;
    const PendingEvents& pending_events_;
    std::string path_;
    std::vector<platform::DirectoryReader> readers_;
    std::vector<std::size_t> path_lengths_;  // path_ length of each open folder
    std::size_t max_open_;
    WalkProgress own_progress_;
    WalkProgress& progress_;
    SearchStats stats_;
};

}  // namespace

SearchStats FindPageFiles(const std::string& folder, std::string_view extension,
                          std::string_view patterns, const FoundPageSink& sink,
                          const PendingEvents& pending_events, WalkProgress* progress) {
    return PageWalk(folder, extension, patterns, sink, pending_events, progress).Run();
}

SearchStats FindPageFiles(const std::string& folder, std::string_view extension,
                          std::string_view patterns, const PageSink& sink,
                          const PendingEvents& pending_events) {
    const FoundPageSink by_path = [&sink](const FoundPage& page) { sink(page.path()); };
    return FindPageFiles(folder, extension, patterns, by_path, pending_events);
}

SearchStats FindPageFiles(const std::string& folder, std::string_view extension,
                          std::vector<std::string>& list, std::string_view patterns,
                          const PendingEvents& pending_events) {
    const PageSink append = [&list](const std::string& path) { list.push_back(path); };
    return FindPageFiles(folder, extension, patterns, append, pending_events);
}

bool HasPageExtension(std::string_view file_name, std::string_view extension) {
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos) return false;
    return EqualsIgnoreAsciiCase(file_name.substr(dot + 1), extension);
}

}  // namespace velmora
