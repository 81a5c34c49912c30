#include "run/indexable_pages.h"

#include <utility>

#include "platform/file_start.h"
#include "platform/paths.h"
#include "text/ascii.h"
#include "text/text.h"
#include "url/site_url_check.h"

namespace velmora {
namespace {

// The folder's robots.txt, its first kMostRobotsTxtBytes; nullopt when there is none (or it is
// not a regular file).
std::optional<std::string> ReadRobotsTxt(const std::string& folder) {
    platform::StartOfFile file;
    if (file.Open(nullptr, nullptr, folder + "robots.txt")) return std::nullopt;
    std::string text(page::kMostRobotsTxtBytes, '\0');
    std::size_t got = 0;
    bool at_end = false;
    if (file.Read(text.data(), text.size(), got, at_end)) return std::nullopt;
    text.resize(got);
    return text;
}

// Text lists keep letters as they are; robots.txt rules compare percent-encoded paths.
std::string PercentEncodedPath(std::string_view path) {
    std::string encoded;
    encoded.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            AppendPercentEscape(encoded, byte);
        } else {
            encoded += c;
        }
    }
    return encoded;
}

}  // namespace

std::vector<std::string> FolderIndexNames(std::string_view index_name) {
    if (!index_name.empty()) return {std::string(index_name)};
    return {"index.html", "index.htm"};
}

bool IsErrorPage(std::string_view relative_path) {
    return EqualsIgnoreAsciiCase(relative_path, "404.html") ||
           EqualsIgnoreAsciiCase(relative_path, "404.htm");
}

IndexablePages::IndexablePages(const std::string& folder, std::string_view site_url, HeadUse use,
                               std::vector<std::string> index_names, Write write)
    : folder_(folder),
      path_start_(UrlPathStart(site_url)),
      judge_(use.judge),
      index_names_(std::move(index_names)),
      write_(std::move(write)),
      queue_([this](HeadJob& job) { Done(job); }, folder, use) {
    if (!use.judge) return;
    if (std::optional<std::string> text = ReadRobotsTxt(folder_)) {
        if (site_url.substr(path_start_) == "/") {
            robots_ = page::RobotsTxt::Parse(*text);
            summary_.robots_txt = RobotsTxtUse::kApplied;
        } else {
            summary_.robots_txt = RobotsTxtUse::kNotRoot;
        }
    }
}

void IndexablePages::Add(const WalkedPage& page, PageUrlSet urls) {
    HeadJob job;
    job.file_url = std::move(urls.file);
    job.listed_as_folder = urls.listed_as_folder;
    job.full_file_url = std::move(urls.full_file);
    // Neither needs the page read.
    if (judge_ && IsErrorPage(page.relative_path)) {
        LeaveOut(summary_.error_page, page.relative_path);
        return;
    }
    if (Disallowed(job.listed_url())) {
        LeaveOut(summary_.robots, page.relative_path);
        return;
    }
    job.folder = page.folder;
    job.relative_path = std::string(page.relative_path);
    job.ask_time = page.ask_time;
    job.modified = page.modified;
    queue_.Add(std::move(job));
}

IndexableSummary IndexablePages::Finish() {
    queue_.Finish();
    return std::move(summary_);
}

void IndexablePages::Done(HeadJob& job) {
    if (job.stated_unparsed > 0) ++summary_.pages_with_unparsed_dates;
    if (job.error) {
        ++summary_.pages_unreadable;
        if (summary_.unreadable.size() < kNamedPages) {
            summary_.unreadable.push_back({folder_ + job.relative_path, job.error.message()});
        }
    }
    switch (job.verdict.reason) {
        case page::PageReason::kNoindex:
            return LeaveOut(summary_.noindex, job.relative_path);
        case page::PageReason::kCanonical:
            return LeaveOut(summary_.canonical, job.relative_path);
        case page::PageReason::kRefresh:
            return LeaveOut(summary_.refresh, job.relative_path);
        case page::PageReason::kRobots:
            return LeaveOut(summary_.robots, job.relative_path);
        case page::PageReason::kListed:
            break;
    }
    std::string_view url = job.listed_url();
    switch (job.verdict.write) {
        case page::OwnUrl::kListed:
            break;
        case page::OwnUrl::kFile:
            url = job.file_url;
            break;
        case page::OwnUrl::kFullFile:
            url = job.full_file_url;
            break;
        case page::OwnUrl::kFolder:
            if (FolderHasIndex(job)) url = job.folder_url();
            break;
    }
    // The canonical URL is the one robots.txt must allow.
    if (url != job.listed_url() && Disallowed(url)) {
        return LeaveOut(summary_.robots, job.relative_path);
    }
    std::vector<AlternateUrl> alternates;
    alternates.reserve(job.verdict.alternates.size());
    for (page::AlternateLink& link : job.verdict.alternates) {
        alternates.push_back({std::move(link.hreflang), std::move(link.href)});
    }
    // The file's URLs are the page's alone; its folder's another page may give too.
    const bool shared = url.size() != job.file_url.size() && url.size() != job.full_file_url.size();
    write_(url, job.modified, job.stated_modified, std::move(alternates), job.relative_path,
           shared);
}

bool IndexablePages::Disallowed(std::string_view url) const {
    return robots_ && !robots_->Allows(PercentEncodedPath(url.substr(path_start_)));
}

bool IndexablePages::FolderHasIndex(const HeadJob& job) const {
    const std::string_view folder = platform::SplitLastName(job.relative_path).folder;
    for (const std::string& name : index_names_) {
        // The page's own name when it is the index: no need to ask.
        if (EqualsIgnoreAsciiCase(platform::SplitLastName(job.relative_path).name, name)) {
            return true;
        }
        platform::StartOfFile index;
        const std::string path = folder_ + std::string(folder) + name;
        if (!index.Open(job.folder.get(), name.c_str(), path)) return true;
    }
    return false;
}

void IndexablePages::LeaveOut(PagesLeftOut& tally, std::string_view relative_path) {
    ++tally.count;
    if (tally.named.size() < kNamedPages)
        tally.named.push_back(folder_ + std::string(relative_path));
}

}  // namespace velmora
