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
};

// Sorts the pages of a walk into those search engines should index, in the walk's order: each
// page's head read on helper threads (HeadReadingQueue), the site's robots.txt applied when the
// site URL is a host's root. Pages that go into the list reach `write` with the URL to write.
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
    // it; `use`: what each head gives. Without HeadUse::judge every page is written (its head
    // read only for the dates it states) and robots.txt is not read.
    IndexablePages(const std::string& folder, std::string_view site_url, HeadUse use, Write write);

    void Add(const WalkedPage& page, PageUrlSet urls);
    // Hands the last pages to `write` and gives what was left out.
    IndexableSummary Finish();

  private:
    void Done(HeadJob& job);
    bool Disallowed(std::string_view url) const;
    void LeaveOut(PagesLeftOut& tally, std::string_view relative_path);

    const std::string& folder_;
    std::size_t path_start_;  // where the path begins in the list's URLs
    Write write_;
    std::optional<page::RobotsTxt> robots_;
    IndexableSummary summary_;
    HeadReadingQueue queue_;  // last: its helpers stop first
};

}  // namespace velmora
