#pragma once

// The stages a run's pages pass from the walk to the list, in walk order: held (for --sort, or
// while git answers), their heads read and judged (--indexable, dates the heads state), given
// their URLs. Each stage hands its pages to the next one; the run chains the ones it needs.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "list/list_writer.h"
#include "list/list_writer_thread.h"
#include "run/indexable_pages.h"
#include "run/lastmod_sources.h"
#include "run/listed_urls.h"
#include "run/page_search.h"
#include "run/run_plan.h"
#include "url/page_url.h"

namespace velmora {

// A page on its way: straight from the walk (`found` set, valid during the call), or held
// before (its time asked then, when the list wanted it).
struct StreamPage {
    std::string_view relative_path;  // below the site folder
    const FoundPage* found = nullptr;
    std::optional<UnixTime> modified;
};

class PageStage {
  public:
    virtual ~PageStage() = default;
    virtual void Add(const StreamPage& page) = 0;
    // Every page has been added: hands on what is held, then finishes the next stage.
    virtual void Finish() = 0;
};

// The list's entries, written on a second thread where compressing or asking times is worth
// one (see ListWriterThread).
class ListEntries {
  public:
    ListEntries(ListWriter& writer, std::string_view file_name, const ListOptions& options,
                const LastmodChain& lastmod);

    // Whether the page's time is better asked on the thread: give it with AddAskingTime.
    bool AsksTimeLater() const;
    void Add(std::string_view url, std::optional<UnixTime> modified,
             std::vector<AlternateUrl> alternates = {});
    void AddAskingTime(std::string_view url, std::shared_ptr<const platform::KeptFolder> folder,
                       std::string_view name);
    ListSummary Commit();

  private:
    ListWriter& writer_;
    std::optional<ListWriterThread> thread_;
    bool times_on_thread_ = false;
};

// Gives pages their URLs by the plan's URL rule, each URL to one page only (ListedUrls), notes
// the clean URLs a folder beside them has too (FolderNamesakes), and writes them as entries
// with their lastmod.
class UrlStage final : public PageStage {
  public:
    UrlStage(const RunPlan& plan, const LastmodChain& lastmod, ListEntries& entries);

    void Add(const StreamPage& page) override;
    void Finish() override {}
    // A page whose head gave its URL (HeadStage): `url` is one of its PageUrlSet, `shared` when
    // another page may give it too.
    void AddJudged(std::string_view url, std::optional<UnixTime> modified,
                   std::optional<UnixTime> stated, std::vector<AlternateUrl> alternates,
                   std::string_view relative_path, bool shared);

    // Every URL the page may be written with, none claimed yet.
    PageUrlSet Compose(std::string_view relative_path) const;
    // The URL written after the site URL, for sorting by URL.
    void AppendWritten(std::string& url, std::string_view relative_path) const;
    bool IsPageName(std::string_view name) const { return extensions_.Matches(name); }

    ListedUrls& listed() { return listed_; }
    std::optional<FolderNamesakes>& namesakes() { return namesakes_; }

  private:
    // Only clean URLs leave the extension out; without them no name is matched a second time.
    std::size_t ExtensionSize(std::string_view relative_path) const;
    bool Claim(std::string_view url, std::string_view relative_path, bool folder_url);
    void NoteListed(std::string_view relative_path, bool clean);

    PageUrlRule rule_;
    const PageExtensions& extensions_;
    const LastmodChain& lastmod_;
    ListEntries& entries_;
    const bool with_time_;
    ListedUrls listed_;
    std::optional<FolderNamesakes> namesakes_;
    std::string url_;
};

// Reads and judges each page's head on helper threads (IndexablePages) and hands the pages
// that stay to the URL stage, in walk order.
class HeadStage final : public PageStage {
  public:
    HeadStage(const RunPlan& plan, const LastmodChain& lastmod, UrlStage& urls);

    void Add(const StreamPage& page) override;
    void Finish() override;
    IndexableSummary TakeSummary() { return std::move(summary_); }

  private:
    UrlStage& urls_;
    const bool with_time_;
    std::optional<IndexablePages> pages_;
    IndexableSummary summary_;
};

// Holds every page (with its time, when the list wants it) and hands them on at the end:
// sorted for --sort, in walk order while git answers, so that the walk need not wait.
class HoldStage final : public PageStage {
  public:
    HoldStage(const RunPlan& plan, const LastmodChain& lastmod, const UrlStage& urls,
              PageStage& next);

    void Add(const StreamPage& page) override;
    void Finish() override;

  private:
    struct KeptPage {
        std::string relative_path;
        std::optional<UnixTime> modified;
        std::string url_path;  // when sorted by URL: the URL written, after the site URL
    };

    const UrlStage& urls_;
    PageStage& next_;
    const bool sort_;
    const bool sort_by_url_;
    const bool with_time_;
    std::vector<KeptPage> kept_;
};

}  // namespace velmora
