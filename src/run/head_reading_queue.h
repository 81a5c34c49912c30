#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "page/page_reading.h"
#include "page/page_verdict.h"
#include "platform/directory.h"
#include "work/ordered_work_queue.h"

namespace velmora {

// What is read from each head: whether the page is judged (left out or given another URL, and
// with `alternates` its hreflang links resolved), and whether the dates it states are taken.
struct HeadUse {
    bool judge = true;
    bool alternates = false;
    bool dates = false;
};

// A page on its way into a list of indexable pages.
struct HeadJob {
    std::shared_ptr<const platform::KeptFolder> folder;  // nullptr: opened by its path
    std::string relative_path;                           // below the site folder
    std::string file_url;           // the URL of the page's file, as the list writes it
    bool listed_as_folder = false;  // the list gives it its folder's URL (an index page)
    std::string full_file_url;      // with clean URLs: the file's URL with its extension
    bool ask_time = false;          // ask the page's time (for lastmod) while it is read
    std::optional<std::int64_t> modified;

    // The page's name in `folder` (NUL-terminated: the end of relative_path).
    const char* name() const;
    // The URL of the page's folder: its file's up to the last "/" (before a final one: a clean
    // URL "…/about/" is in "…/").
    std::string_view folder_url() const {
        const std::size_t from = file_url.size() >= 2 ? file_url.size() - 2 : 0;
        return std::string_view(file_url).substr(0, file_url.rfind('/', from) + 1);
    }
    std::string_view listed_url() const {
        return listed_as_folder ? folder_url() : std::string_view(file_url);
    }

    // Filled in by the queue.
    page::PageVerdict verdict;
    std::optional<std::int64_t> stated_modified;  // HeadUse::dates: the date the head states
    int stated_unparsed = 0;                      // stated dates that did not parse
    std::error_code error;  // the page could not be read: it stays, and is named
};

// Reads pages' heads on helper threads, several at once (a cold disk serves many reads in
// flight faster than one after another), and hands the judged pages back on the caller's
// thread in the order they were added, through a work::OrderedWorkQueue: pages travel in
// batches, so one lock and one wake-up serve many of them, and the pages in flight are bounded,
// so memory stays small whatever the site's size. The folders held open for them are bounded
// too: past the bound, pages are opened by their paths.
class HeadReadingQueue {
  public:
    using Done = std::function<void(HeadJob& job)>;

    // `done` is called on the thread that calls Add and Finish; `site_folder` (ends with the
    // separator) starts the paths of pages without a kept folder; `use`: what each head gives.
    HeadReadingQueue(Done done, std::string site_folder, HeadUse use);
    // Stops the helpers; pages not handed back are dropped (the walk failed or was stopped).
    ~HeadReadingQueue() = default;
    HeadReadingQueue(const HeadReadingQueue&) = delete;
    HeadReadingQueue& operator=(const HeadReadingQueue&) = delete;

    // Queues the page and hands back the pages that are ready. Rethrows what a helper threw.
    void Add(HeadJob job);
    // Hands back every page left.
    void Finish();

  private:
    struct QueuedPage {
        HeadJob job;
        bool new_folder = false;  // the first page in flight of the folder it holds
    };
    // A helper's own: its reader and the batch's requests.
    struct Helper {
        std::unique_ptr<page::HeadsReader> reader;
        std::vector<page::PageToRead> pages;
        std::vector<std::string> paths;
    };

    Helper MakeHelper(std::size_t index);
    void Read(std::span<QueuedPage> batch, Helper& helper) const;
    void ReadHeads(std::span<QueuedPage> batch, Helper& helper) const;
    void Judge(HeadJob& job, page::HeadRead& read) const;
    void HandBack(QueuedPage& page);

    Done done_;
    const std::string site_folder_;
    const HeadUse use_;
    const std::size_t most_folders_;
    // The caller's: the folder of the last page added. Weak, so that it holds nothing open; and
    // not a bare address, which a later folder could be given once this one is freed (its pages
    // would then pass for this folder's and hold it uncounted).
    std::weak_ptr<const platform::KeptFolder> last_folder_;
    std::size_t folders_in_flight_ = 0;  // the caller's; one more at most
    // The first helper's reader, made here to learn whether batches go to the kernel whole;
    // the first helper takes it, the others make their own on their threads.
    std::unique_ptr<page::HeadsReader> first_reader_;
    work::OrderedWorkQueue<QueuedPage, Helper> queue_;  // last: its helpers stop first
};

}  // namespace velmora
