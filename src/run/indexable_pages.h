#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "list/list_writer.h"
#include "page/robots_txt.h"
#include "platform/directory.h"
#include "run/head_reading_queue.h"

namespace velmora {

// Pages left out for one reason: how many, and the first of them named.
struct PagesLeftOut {
    long long count = 0;
    std::vector<std::string> named;  // folder + path below it
};

// A page whose head could not be read: it stays in the list.
struct UnreadablePage {
    std::string path;
    std::string reason;  // the system's message
};

// Whether the site folder's robots.txt was applied.
enum class RobotsTxtUse {
    kNone,     // the folder has none
    kApplied,  // the site URL is a host's root: its rules left pages out
    kNotRoot,  // the site URL has a path, so the folder's robots.txt is not the host's
};

struct IndexableSummary {
    PagesLeftOut noindex, canonical, refresh, robots;
    PagesLeftOut error_page;  // the site's 404 page
    long long pages_unreadable = 0;
    std::vector<UnreadablePage> unreadable;  // the first of them
    RobotsTxtUse robots_txt = RobotsTxtUse::kNone;
    long long pages_with_unparsed_dates = 0;  // HeadUse::dates: heads stating a date unread
};

// How many pages of each kind a summary names; the rest are counted.
inline constexpr std::size_t kNamedPages = 10;

// A page as the walk hands it to IndexablePages.
struct WalkedPage {
    std::string_view relative_path;                      // below the site folder
    std::shared_ptr<const platform::KeptFolder> folder;  // nullptr: opened by its path
    std::optional<std::int64_t> modified;
    bool ask_time = false;  // ask the time while the page is read
};

// The URLs a page may be written with, as the list writes them: its file's, and its folder's
// (the file's up to the last "/"), one of which the list gives it.
struct PageUrlSet {
    std::string file;
    bool listed_as_folder = false;
    std::string full_file;  // with clean URLs: the file's URL with its extension
};

// The names a folder's index page may have, which a server answers its folder's URL with: the
// run's index name, or without one the usual defaults.
std::vector<std::string> FolderIndexNames(std::string_view index_name);

// Whether `relative_path` (below the site folder) is the site's error page: 404.htm or
// 404.html (ASCII case ignored) at the folder's top, which static hosts serve for any missing
// page, whatever the site URL's path.
bool IsErrorPage(std::string_view relative_path);

// Sorts the pages of a walk into those search engines should index, in the walk's order: each
// page's head read on helper threads (HeadReadingQueue), the site's robots.txt applied when the
// site URL is a host's root, the site's error page left out. Pages that go into the list reach
// `write` with the URL to write. A canonical naming the folder of a page that is not its index
// page gives the folder's URL only when the folder has an index page (else a server without
// listings answers it with 404): without one the page keeps its own URL.
class IndexablePages {
  public:
    // write(url, modified, stated, alternates, relative path, shared): the URL is one of the
    // page's PageUrlSet; `stated` the date its head states (HeadUse::dates); `shared` when the
    // URL is not the page's file URL, so another page may give it too.
    using Write =
        std::function<void(std::string_view url, std::optional<std::int64_t> modified,
                           std::optional<std::int64_t> stated, std::vector<AlternateUrl> alternates,
                           std::string_view relative_path, bool shared)>;

    // `folder`: the site folder's path (ends with the separator); `site_url` as the list writes
    // it; `use`: what each head gives; `index_names`: as FolderIndexNames gives them. Without
    // HeadUse::judge every page is written (its head read only for the dates it states) and
    // robots.txt is not read.
    IndexablePages(const std::string& folder, std::string_view site_url, HeadUse use,
                   std::vector<std::string> index_names, Write write);

    void Add(const WalkedPage& page, PageUrlSet urls);
    // Hands the last pages to `write` and gives what was left out.
    IndexableSummary Finish();

  private:
    void Done(HeadJob& job);
    bool Disallowed(std::string_view url) const;
    bool FolderHasIndex(const HeadJob& job) const;
    void LeaveOut(PagesLeftOut& tally, std::string_view relative_path);

    const std::string& folder_;
    std::size_t path_start_;  // where the path begins in the list's URLs
    const bool judge_;
    const std::vector<std::string> index_names_;
    Write write_;
    std::optional<page::RobotsTxt> robots_;
    IndexableSummary summary_;
    HeadReadingQueue queue_;  // last: its helpers stop first
};

}  // namespace velmora
