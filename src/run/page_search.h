#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory.h"
#include "run/page_filter.h"
#include "walk/page_extensions.h"

namespace velmora {

// Lets the window process its pending events; called after every directory entry. Must be
// cheap when nothing is pending. May be empty.
using PendingEvents = std::function<void()>;

// A page the walk has just found, valid only during the call that hands it over.
class FoundPage {
  public:
    virtual ~FoundPage() = default;
    // folder + relative path, as PageSink receives it.
    virtual const std::string& path() const = 0;
    // Last modification of the page, links followed, in seconds since 1970-01-01 UTC; asked
    // of the system only when called, relative to the open folder (no path lookup). nullopt
    // when the system cannot tell (the page vanished).
    virtual std::optional<std::int64_t> ModificationTime() const = 0;
    // The page's folder, kept open as long as the pointer is held, to ask the time later or on
    // another thread (KeptFolder::ModificationTime with the page's name). The same pointer for
    // every page of the folder; nullptr when the system has no handle left.
    virtual std::shared_ptr<const platform::KeptFolder> Folder() const = 0;
};
using FoundPageSink = std::function<void(const FoundPage& page)>;

// A folder the walk could not read, with the system's reason.
struct UnreadableFolder {
    std::string path;    // ends with the separator
    std::string reason;  // the system's message
};

// The extensions sites name their pages with, lower case: files with one of them that the run
// does not list hint at the extension it should have been given.
inline constexpr std::string_view kCommonPageExtensions[] = {"html", "shtml", "xhtml",
                                                             "php",  "asp",   "htm"};

// How many files have one extension.
struct ExtensionCount {
    std::string extension;  // lower case
    long long count = 0;

    bool operator==(const ExtensionCount&) const = default;
};

struct SearchStats {
    long long folders_unreadable = 0;          // folders (the root included) that could not be read
    std::vector<UnreadableFolder> unreadable;  // the first kNamedUnreadableFolders of them
    long long pages_excluded = 0;              // pages the exclusion patterns left out
    std::vector<std::string> excluded;         // the first kNamedExcludedPages, as FoundPage::path
    // Only when the walk found no page, listed or excluded: the files outside the exclusion
    // patterns whose extension (ASCII case ignored) is one of kCommonPageExtensions, in that
    // order, those with none left out.
    std::vector<ExtensionCount> other_page_files;
};

// How many unreadable folders a walk names; the rest are only counted.
inline constexpr std::size_t kNamedUnreadableFolders = 10;
// How many pages left out by the exclusion patterns a walk names; the rest are only counted.
inline constexpr std::size_t kNamedExcludedPages = 10;

// How far a walk has got, updated as it goes (for a progress line).
struct WalkProgress {
    long long folders_read = 0;
    long long pages_found = 0;
};

// Walks the open folder `root` (Walk), whose path `folder` (ends with the path separator)
// starts every reported path. Hands each regular file, or link to one, whose extension is one of
// `extensions` to `sink` as folder + relative path, with what more can be asked of it, unless
// its name or a folder's on its path is skipped (JudgeName with `patterns`). Hidden names are
// never entered. Files with another of kCommonPageExtensions are counted while no page is found
// (SearchStats::other_page_files). Pages that the exclusion patterns leave out (kExcluded), those
// below an excluded folder included, are counted and the first named in the result instead: the
// walk enters excluded folders for it apart (kContinueApart: plain ones only, each once, never one
// walked for pages); a folder in them that cannot be read is not counted as unreadable. Devices,
// FIFOs and sockets are never pages; dangling links are ignored. A folder that cannot be read
// (the root included, also when `root` is not open) is counted and the first of them named with
// the system's reason, never fatal. `progress`, when given, is kept up to date while the walk
// runs. Throws RunInterrupted (before the next entry) once a stop is requested; exceptions from
// `sink` or `pending_events` end the walk and propagate.
SearchStats FindPageFiles(const platform::Directory& root, const std::string& folder,
                          const PageExtensions& extensions, const ExclusionList& patterns,
                          const FoundPageSink& sink, const PendingEvents& pending_events = {},
                          WalkProgress* progress = nullptr);

}  // namespace velmora
