#include "run/indexable_pages.h"

#include <utility>

#include "platform/file_start.h"
#include "platform/paths.h"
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
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0xF];
        } else {
            encoded += c;
        }
    }
    return encoded;
}

}  // namespace

IndexablePages::IndexablePages(const std::string& folder, std::string_view site_url, HeadUse use,
                               Write write)
    : folder_(folder),
      path_start_(UrlPathStart(site_url)),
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
    // robots.txt needs no reading of the page.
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
    if (job.verdict.write == page::OwnUrl::kFile) url = job.file_url;
    if (job.verdict.write == page::OwnUrl::kFolder) url = job.folder_url();
    // The canonical URL is the one robots.txt must allow.
    if (job.verdict.write != page::OwnUrl::kListed && Disallowed(url)) {
        return LeaveOut(summary_.robots, job.relative_path);
    }
    std::vector<AlternateUrl> alternates;
    alternates.reserve(job.verdict.alternates.size());
    for (page::AlternateLink& link : job.verdict.alternates) {
        alternates.push_back({std::move(link.hreflang), std::move(link.href)});
    }
    // The file's URL is the page's alone; its folder's another page may give too.
    write_(url, job.modified, job.stated_modified, std::move(alternates), job.relative_path,
           url.size() != job.file_url.size());
}

bool IndexablePages::Disallowed(std::string_view url) const {
    return robots_ && !robots_->Allows(PercentEncodedPath(url.substr(path_start_)));
}

void IndexablePages::LeaveOut(PagesLeftOut& tally, std::string_view relative_path) {
    ++tally.count;
    if (tally.named.size() < kNamedPages)
        tally.named.push_back(folder_ + std::string(relative_path));
}

}  // namespace velmora
