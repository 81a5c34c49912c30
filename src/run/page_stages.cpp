#include "run/page_stages.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "list/list_file.h"
#include "platform/directory.h"
#include "platform/paths.h"
#include "platform/run_interrupted.h"

namespace velmora {

// ---- ListEntries ----

ListEntries::ListEntries(ListWriter& writer, std::string_view file_name, const ListOptions& options,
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

bool ListEntries::AsksTimeLater() const { return times_on_thread_ && !thread_->AsksItself(); }

void ListEntries::Add(std::string_view url, std::optional<UnixTime> modified,
                      std::vector<AlternateUrl> alternates) {
    if (thread_) {
        thread_->Add(url, modified, std::move(alternates));
    } else {
        writer_.Add(url, modified, alternates);
    }
}

void ListEntries::AddAskingTime(std::string_view url,
                                std::shared_ptr<const platform::KeptFolder> folder,
                                std::string_view name) {
    thread_->AddAskingTime(url, std::move(folder), name);
}

ListSummary ListEntries::Commit() {
    if (thread_) thread_->Finish();
    return writer_.Commit();
}

// ---- UrlStage ----

UrlStage::UrlStage(const RunPlan& plan, const LastmodChain& lastmod, ListEntries& entries)
    : rule_(plan.list_site_url, {.index_name = plan.options.index_name,
                                 .clean_urls = plan.options.clean_urls,
                                 .slash = plan.options.slash,
                                 .non_ascii = plan.non_ascii}),
      extensions_(plan.extensions),
      lastmod_(lastmod),
      entries_(entries),
      with_time_(lastmod.wants_file_time()),
      listed_(plan.folder) {
    if (plan.options.clean_urls) namesakes_.emplace(plan.folder);
}

void UrlStage::Add(const StreamPage& page) {
    const std::string_view relative = page.relative_path;
    const std::size_t extension_size = ExtensionSize(relative);
    const bool folder_url = rule_.Write(url_, relative, extension_size);
    if (!Claim(url_, relative, folder_url)) return;
    if (namesakes_) namesakes_->Add(relative, rule_.CleanStemSize(relative, extension_size));
    if (page.found == nullptr || !with_time_) {
        entries_.Add(url_, lastmod_.Resolve(relative, page.modified));
        return;
    }
    if (entries_.AsksTimeLater()) {
        if (std::shared_ptr<const platform::KeptFolder> folder = page.found->Folder()) {
            entries_.AddAskingTime(url_, std::move(folder), platform::SplitLastName(relative).name);
            return;
        }
    }
    entries_.Add(url_, lastmod_.Resolve(relative, page.found->ModificationTime()));
}

void UrlStage::AddJudged(std::string_view url, std::optional<UnixTime> modified,
                         std::optional<UnixTime> stated, std::vector<AlternateUrl> alternates,
                         std::string_view relative_path, bool shared) {
    if (!Claim(url, relative_path, shared)) return;
    // The canonical may have named the file's own URL, extension and all.
    NoteListed(relative_path, !shared && !IsPageName(url.substr(url.rfind('/') + 1)));
    entries_.Add(url, lastmod_.Resolve(relative_path, modified, stated), std::move(alternates));
}

PageUrlSet UrlStage::Compose(std::string_view relative_path) const {
    PageUrlSet urls;
    urls.file = rule_.OwnUrl(relative_path, ExtensionSize(relative_path));
    urls.listed_as_folder = rule_.IsIndexPage(relative_path);
    if (rule_.style().clean_urls) urls.full_file = rule_.FileUrl(relative_path);
    return urls;
}

void UrlStage::AppendWritten(std::string& url, std::string_view relative_path) const {
    rule_.AppendWritten(url, relative_path, ExtensionSize(relative_path));
}

std::size_t UrlStage::ExtensionSize(std::string_view relative_path) const {
    if (!rule_.style().clean_urls) return 0;
    return extensions_.MatchedLength(platform::SplitLastName(relative_path).name);
}

// False when `url` may be another page's too and an earlier page has it.
bool UrlStage::Claim(std::string_view url, std::string_view relative_path, bool folder_url) {
    return !rule_.MayBeShared(folder_url) ||
           listed_.Claim(url, relative_path, folder_url ? UrlKind::kFolder : UrlKind::kPage);
}

// Only a page given its clean URL has the URL of a folder beside it.
void UrlStage::NoteListed(std::string_view relative_path, bool clean) {
    if (!namesakes_) return;
    namesakes_->Add(relative_path,
                    clean ? rule_.CleanStemSize(relative_path, ExtensionSize(relative_path)) : 0);
}

// ---- HeadStage ----

HeadStage::HeadStage(const RunPlan& plan, const LastmodChain& lastmod, UrlStage& urls)
    : urls_(urls), with_time_(lastmod.wants_file_time()) {
    const ListOptions& options = plan.options;
    const HeadUse use{.judge = options.indexable,
                      .alternates = options.format == ListFormat::kXml,
                      .dates = lastmod.wants_stated_date()};
    pages_.emplace(plan.folder, plan.list_site_url, use, FolderIndexNames(options.index_name),
                   [&urls](std::string_view url, std::optional<UnixTime> modified,
                           std::optional<UnixTime> stated, std::vector<AlternateUrl> alternates,
                           std::string_view relative, bool shared) {
                       urls.AddJudged(url, modified, stated, std::move(alternates), relative,
                                      shared);
                   });
}

void HeadStage::Add(const StreamPage& page) {
    WalkedPage walked{.relative_path = page.relative_path,
                      .folder = nullptr,
                      .modified = page.modified,
                      .ask_time = false};
    if (page.found != nullptr) {
        // The readers ask the time beside the head, unless the folder read gave it already.
        const bool time_here = with_time_ && platform::kReadGivesTimes;
        walked.folder = page.found->Folder();
        walked.modified = time_here ? page.found->ModificationTime() : std::nullopt;
        walked.ask_time = with_time_ && !time_here;
    }
    pages_->Add(walked, urls_.Compose(page.relative_path));
}

void HeadStage::Finish() {
    summary_ = pages_->Finish();
    urls_.Finish();
}

// ---- HoldStage ----

HoldStage::HoldStage(const RunPlan& plan, const LastmodChain& lastmod, const UrlStage& urls,
                     PageStage& next)
    : urls_(urls),
      next_(next),
      sort_(plan.options.sort),
      // With index pages the URLs are sorted, not the paths: an index page is listed as its
      // folder, so the site's own URL comes first. In byte order a folder's URLs, which begin
      // with its own, still come together, as ListedUrls needs.
      sort_by_url_(plan.options.sort && !plan.options.index_name.empty()),
      with_time_(lastmod.wants_file_time()) {}

void HoldStage::Add(const StreamPage& page) {
    KeptPage& kept = kept_.emplace_back();
    kept.relative_path = page.relative_path;
    kept.modified =
        with_time_ && page.found != nullptr ? page.found->ModificationTime() : page.modified;
    if (sort_by_url_) urls_.AppendWritten(kept.url_path, page.relative_path);
}

void HoldStage::Finish() {
    if (sort_) {
        // std::string compares bytes as unsigned char: plain byte order. URLs that two pages
        // share come in the order of their paths, the first keeping the URL.
        std::sort(kept_.begin(), kept_.end(), [](const KeptPage& a, const KeptPage& b) {
            return std::tie(a.url_path, a.relative_path) < std::tie(b.url_path, b.relative_path);
        });
    }
    for (const KeptPage& page : kept_) {
        ThrowIfStopRequested();  // writing a large sorted list takes a while too
        next_.Add(
            {.relative_path = page.relative_path, .found = nullptr, .modified = page.modified});
    }
    next_.Finish();
}

}  // namespace velmora
