#include "run/url_list.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "list/list_file.h"
#include "list/list_writer_thread.h"
#include "list/part_names.h"
#include "list/robots_sitemap.h"
#include "platform/directory.h"
#include "platform/paths.h"
#include "platform/run_interrupted.h"
#include "run/indexable_pages.h"
#include "run/lastmod_sources.h"
#include "run/listed_urls.h"
#include "run/report_text.h"
#include "url/page_url.h"
#include "url/url_encoding.h"
#include "walk/page_extensions.h"

namespace velmora {
namespace {

// Separates folders in the paths the walk gives and in list file names.
constexpr char kSeparator = platform::kPathSeparator;

// A page found by the walk, kept for --sort.
struct KeptPage {
    std::string relative_path;
    std::optional<UnixTime> modified;
    std::string url_path;  // when sorted by URL: the URL written, after the site URL
};

// Gives pages their URLs by the URL rule, each URL to one page only.
class UrlMaker {
  public:
    UrlMaker(const RunPlan& plan, ListedUrls& listed)
        : rule_(plan.list_site_url, {.index_name = plan.options.index_name,
                                     .clean_urls = plan.options.clean_urls,
                                     .slash = plan.options.slash,
                                     .non_ascii = plan.non_ascii}),
          extensions_(plan.extensions),
          listed_(listed) {}

    // True when the name (no folder) has one of the page extensions.
    bool IsPageName(std::string_view name) const { return extensions_.Matches(name); }

    // Every URL the page may be written with, none claimed yet (see Claim).
    PageUrlSet Compose(std::string_view relative_path) const {
        PageUrlSet urls;
        urls.file = rule_.OwnUrl(relative_path, ExtensionSize(relative_path));
        urls.listed_as_folder = rule_.IsIndexPage(relative_path);
        if (rule_.style().clean_urls) urls.full_file = rule_.FileUrl(relative_path);
        return urls;
    }

    // The page's URL; nullptr when an earlier page has it (the page is left out).
    const std::string* Make(std::string_view relative_path) {
        const bool folder_url = rule_.Write(url_, relative_path, ExtensionSize(relative_path));
        return Claim(url_, relative_path, folder_url) ? &url_ : nullptr;
    }

    // False when `url` may be another page's too and an earlier page has it.
    bool Claim(std::string_view url, std::string_view relative_path, bool folder_url) {
        return !rule_.MayBeShared(folder_url) ||
               listed_.Claim(url, relative_path, folder_url ? UrlKind::kFolder : UrlKind::kPage);
    }

    std::size_t CleanStemSize(std::string_view relative_path) const {
        return rule_.CleanStemSize(relative_path, ExtensionSize(relative_path));
    }

    bool AppendWritten(std::string& url, std::string_view relative_path) const {
        return rule_.AppendWritten(url, relative_path, ExtensionSize(relative_path));
    }

  private:
    // Only clean URLs leave the extension out; without them no name is matched a second time.
    std::size_t ExtensionSize(std::string_view relative_path) const {
        if (!rule_.style().clean_urls) return 0;
        return extensions_.MatchedLength(platform::SplitLastName(relative_path).name);
    }

    PageUrlRule rule_;
    const PageExtensions& extensions_;
    ListedUrls& listed_;
    std::string url_;
};

// The URL of a file of the list, as robots.txt names it: `ascii_site` is the site URL
// encoded to ASCII.
std::string FileUrl(const std::string& ascii_site, std::string_view name) {
    std::string url = ascii_site;
    AppendPathSegments(url, name, kSeparator, NonAscii::kEncode);
    return url;
}

// The URLs of the files that make up the list, as robots.txt names them (ASCII): the list file,
// or the index of a split XML list; each part of a split text list, which has no index.
std::vector<std::string> ListFileUrls(const std::string& ascii_site, std::string_view file_name,
                                      const ListOptions& options, const ListSummary& summary) {
    std::vector<std::string> urls;
    if (options.split && options.format == ListFormat::kText) {
        for (int part = 1; part <= summary.parts; ++part) {
            urls.push_back(FileUrl(ascii_site, PartFileName(file_name, part)));
        }
    } else {
        urls.push_back(FileUrl(ascii_site, file_name));
    }
    return urls;
}

// Names the list in the folder's robots.txt and drops the lines of the parts the run removed,
// in one edit.
void NameListInRobotsTxt(const platform::Directory& root, const std::string& folder,
                         std::string_view site_url, std::string_view file_name,
                         const ListOptions& options, UrlListResult& result) {
    RobotsTxtResult edited =
        EditRobotsTxt(root, folder, RobotsTxtEditFor(site_url, file_name, options, result.list));
    result.robots_txt_added = std::move(edited.added);
    result.robots_txt_named = std::move(edited.named);
    result.robots_txt_dropped = std::move(edited.dropped);
    result.robots_txt_left_alone = std::move(edited.left_alone);
}

// Hands each entry to the writer, on a second thread where compressing or asking times is
// worth one (see ListWriterThread).
class EntrySink {
  public:
    EntrySink(ListWriter& writer, std::string_view file_name, const ListOptions& options,
              const LastmodChain& lastmod)
        : writer_(writer) {
        const bool with_time = lastmod.wants_file_time();
        if (ListWriterThread::Worthwhile() && (with_time || IsGzipName(file_name))) {
            thread_.emplace(writer);
            // Where the folder read gives the times already, asking them here costs nothing.
            // Pages whose heads are read have their times asked by the readers.
            times_on_thread_ =
                lastmod.file_time_only() && !platform::kReadGivesTimes && !options.indexable;
        }
    }

    // Whether the page's time is better asked on the thread: give it with AddAskingTime.
    bool AsksTimeLater() const { return times_on_thread_ && !thread_->AsksItself(); }

    void Add(std::string_view url, std::optional<UnixTime> modified,
             std::vector<AlternateUrl> alternates = {}) {
        if (thread_) {
            thread_->Add(url, modified, std::move(alternates));
        } else {
            writer_.Add(url, modified, alternates);
        }
    }

    void AddAskingTime(std::string_view url, std::shared_ptr<const platform::KeptFolder> folder,
                       std::string_view name) {
        thread_->AddAskingTime(url, std::move(folder), name);
    }

    ListSummary Commit() {
        if (thread_) thread_->Finish();
        return writer_.Commit();
    }

  private:
    ListWriter& writer_;
    std::optional<ListWriterThread> thread_;
    bool times_on_thread_ = false;
};

}  // namespace

RobotsTxtEdit RobotsTxtEditFor(std::string_view site_url, std::string_view file_name,
                               const ListOptions& options, const ListSummary& summary) {
    const std::string ascii_site = EncodeSiteUrl(site_url, NonAscii::kEncode);
    RobotsTxtEdit edit;
    edit.add = ListFileUrls(ascii_site, file_name, options, summary);
    for (const std::string& name : summary.removed_part_names) {
        edit.drop.push_back(FileUrl(ascii_site, name));
    }
    return edit;
}

UrlListResult BuildUrlList(const RunPlan& plan, const PendingEvents& pending_events,
                           WalkProgress* progress) {
    UrlListResult result;
    const std::string& folder = plan.folder;
    const std::string& file_name = plan.file_name;
    const ListOptions& options = plan.options;
    const platform::Directory& root = plan.root;
    // What robots.txt stops is known before the list replaces the old one.
    const bool edits_robots_txt = options.robots_txt && options.stream == nullptr;
    if (edits_robots_txt) CheckRobotsTxt(root, folder);
    // Nothing is created before the first page, so a search that finds none leaves an old
    // list untouched.
    ListWriter writer(root, folder, file_name, plan.list_site_url, kSeparator, options);
    const LastmodChain lastmod(options, folder);
    EntrySink entries(writer, file_name, options, lastmod);
    ListedUrls listed(folder);
    UrlMaker urls(plan, listed);
    std::optional<FolderNamesakes> namesakes;
    if (options.clean_urls) namesakes.emplace(folder);
    // Only a page given its clean URL has the URL of a folder beside it.
    const auto note_listed = [&](std::string_view relative, bool clean) {
        if (namesakes) namesakes->Add(relative, clean ? urls.CleanStemSize(relative) : 0);
    };
    const bool with_time = lastmod.wants_file_time();
    // Pages wait in memory (as for --sort) while git answers, so the walk need not wait.
    const bool hold = options.sort || lastmod.waits_for_git();
    // With index pages the URLs are sorted, not the paths: an index page is listed as its
    // folder, so the site's own URL comes first. In byte order a folder's URLs, which begin with
    // its own, still come together, as ListedUrls needs.
    const bool sort_by_url = options.sort && !options.index_name.empty();
    std::vector<KeptPage> kept;
    std::optional<IndexablePages> indexable;
    // Heads are read to judge the pages, or for the dates they state.
    if (options.indexable || lastmod.wants_stated_date()) {
        const HeadUse use{.judge = options.indexable,
                          .alternates = options.format == ListFormat::kXml,
                          .dates = lastmod.wants_stated_date()};
        indexable.emplace(
            folder, plan.list_site_url, use, FolderIndexNames(options.index_name),
            [&](std::string_view url, std::optional<UnixTime> modified,
                std::optional<UnixTime> stated, std::vector<AlternateUrl> alternates,
                std::string_view relative, bool shared) {
                if (!urls.Claim(url, relative, shared)) return;
                // The canonical may have named the file's own URL, extension and all.
                note_listed(relative, !shared && !urls.IsPageName(url.substr(url.rfind('/') + 1)));
                entries.Add(url, lastmod.Resolve(relative, modified, stated),
                            std::move(alternates));
            });
    }
    // A list named with the page extension would list itself, its parts or its index, as an
    // earlier run left them.
    std::optional<ListFileNames> own_files;
    if (options.stream == nullptr && urls.IsPageName(platform::SplitLastName(file_name).name)) {
        own_files.emplace(file_name);
    }
    const FoundPageSink take_page = [&](const FoundPage& page) {
        const std::string_view relative = BelowFolder(folder, page.path());
        if (own_files && own_files->Names(relative)) return;
        if (hold) {
            KeptPage& kept_page = kept.emplace_back();
            kept_page.relative_path = relative;
            kept_page.modified = with_time ? page.ModificationTime() : std::nullopt;
            if (sort_by_url) urls.AppendWritten(kept_page.url_path, relative);
            return;
        }
        if (indexable) {
            // The readers ask the time beside the head, unless the folder read gave it already.
            const bool time_here = with_time && platform::kReadGivesTimes;
            indexable->Add({.relative_path = relative,
                            .folder = page.Folder(),
                            .modified = time_here ? page.ModificationTime() : std::nullopt,
                            .ask_time = with_time && !time_here},
                           urls.Compose(relative));
            return;
        }
        const std::string* url = urls.Make(relative);
        if (url == nullptr) return;
        note_listed(relative, true);
        if (with_time && entries.AsksTimeLater()) {
            if (std::shared_ptr<const platform::KeptFolder> kept_folder = page.Folder()) {
                entries.AddAskingTime(*url, std::move(kept_folder),
                                      platform::SplitLastName(relative).name);
                return;
            }
        }
        entries.Add(*url,
                    lastmod.Resolve(relative, with_time ? page.ModificationTime() : std::nullopt));
    };
    SearchStats stats = FindPageFiles(root, folder, plan.extensions, plan.exclusions, take_page,
                                      pending_events, progress);
    result.folders_unreadable = stats.folders_unreadable;
    result.unreadable = std::move(stats.unreadable);
    result.pages_excluded = stats.pages_excluded;
    result.excluded = std::move(stats.excluded);
    if (hold) {
        if (options.sort) {
            // std::string compares bytes as unsigned char: plain byte order. URLs that two pages
            // share come in the order of their paths, the first keeping the URL.
            std::sort(kept.begin(), kept.end(), [](const KeptPage& a, const KeptPage& b) {
                return std::tie(a.url_path, a.relative_path) <
                       std::tie(b.url_path, b.relative_path);
            });
        }
        for (const KeptPage& page : kept) {
            ThrowIfStopRequested();  // writing a large sorted list takes a while too
            if (indexable) {
                indexable->Add({.relative_path = page.relative_path,
                                .folder = nullptr,
                                .modified = page.modified,
                                .ask_time = false},
                               urls.Compose(page.relative_path));
                continue;
            }
            if (const std::string* url = urls.Make(page.relative_path)) {
                note_listed(page.relative_path, true);
                entries.Add(*url, lastmod.Resolve(page.relative_path, page.modified));
            }
        }
    }
    if (indexable) result.indexable = indexable->Finish();
    result.lastmod_problem = lastmod.problem();
    result.pages_with_unparsed_dates = result.indexable.pages_with_unparsed_dates;
    result.list = entries.Commit();  // names nothing once a stop is requested
    result.count = result.list.urls;
    result.repeated = listed.TakeRepeated();
    result.pages_repeating_a_url = listed.left_out();
    if (namesakes) {
        result.pages_beside_namesake_folder = namesakes->count();
        result.beside_namesake_folder = namesakes->TakeNamed();
    }
    if (edits_robots_txt && result.count > 0) {
        NameListInRobotsTxt(root, folder, plan.site_url, file_name, options, result);
    }
    return result;
}

std::vector<std::string> UrlListWarnings(const UrlListResult& result) {
    RunReport report;
    report.pages_repeating_a_url = result.pages_repeating_a_url;
    report.repeated = result.repeated;
    report.beside_namesake_folder = {result.pages_beside_namesake_folder,
                                     result.beside_namesake_folder};
    report.times_left_out = result.list.times_left_out;
    return ListLeftOutLines(report);
}

}  // namespace velmora
