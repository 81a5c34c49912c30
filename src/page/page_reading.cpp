#include "page/page_reading.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/file_start.h"

namespace velmora::page {
namespace {

// Most heads end within this; a larger first read would only cost copying.
constexpr std::size_t kFirstRead = 8 * 1024;
// Scratch space beyond this is given back after the page that needed it.
constexpr std::size_t kKeptBuffer = 256 * 1024;

// The head in the first bytes of a page, when they hold all of it.
std::optional<PageHead> HeadIn(std::string_view start, bool at_end, bool dates) {
    HeadScan scan = ReadPageHead(start, at_end, MetaNames::kRobots, dates);
    if (!scan.complete && !at_end) return std::nullopt;
    return std::move(scan.head);
}

}  // namespace

HeadRead ReadHeadOfPage(const platform::KeptFolder* folder, const char* name,
                        const std::string& path, std::string& buffer, bool dates) {
    HeadRead result;
    platform::StartOfFile file;
    if ((result.error = file.Open(folder, name, path, false))) return result;
    bool at_end = false;
    std::size_t want = kFirstRead;
    std::size_t filled = 0;
    for (;;) {
        // The buffer only grows, and is kept between pages: no page pays for clearing it.
        if (buffer.size() < want) buffer.resize(want);
        std::size_t got = 0;
        if ((result.error = file.Read(buffer.data() + filled, want - filled, got, at_end))) {
            return result;
        }
        filled += got;
        const bool whole = at_end || filled >= kMostHeadBytes;
        HeadScan scan =
            ReadPageHead(std::string_view(buffer.data(), filled), whole, MetaNames::kRobots, dates);
        if (scan.complete || whole) {
            result.head = std::move(scan.head);
            break;
        }
        // Read again from the start with twice as much: a head this long is rare.
        want = std::min(want * 2, kMostHeadBytes);
    }
    if (buffer.size() > kKeptBuffer) std::string().swap(buffer);
    return result;
}

HeadsReader::HeadsReader(std::size_t most_pages, bool batched)
    : files_(most_pages, batched),
      most_pages_(most_pages),
      starts_(std::make_unique_for_overwrite<char[]>(most_pages * kFirstRead)) {
    requests_.reserve(most_pages);
    batched_.reserve(most_pages);
}

void HeadsReader::Read(std::span<PageToRead> pages) {
    while (!pages.empty()) {
        const std::span<PageToRead> part = pages.first(std::min(pages.size(), most_pages_));
        requests_.clear();
        batched_.clear();
        for (PageToRead& page : part) {
            platform::FileStartRequest& request = requests_.emplace_back();
            request.folder = page.folder;
            request.name = page.name;
            request.path = page.path->c_str();
            request.into = starts_.get() + batched_.size() * kFirstRead;
            request.capacity = kFirstRead;
            request.want_time = page.with_time;
            batched_.push_back(&page);
        }
        files_.Read(requests_);
        for (std::size_t i = 0; i < requests_.size(); ++i) {
            const platform::FileStartRequest& request = requests_[i];
            PageToRead& page = *batched_[i];
            page.read = HeadRead{};
            if ((page.read.error = request.error)) continue;
            page.read.modified = request.modified;
            if (auto head = HeadIn({request.into, request.got}, request.at_end, page.dates)) {
                page.read.head = std::move(*head);
            } else {  // a long head: read again, as far as it goes
                page.read = ReadHeadOfPage(page.folder, page.name, *page.path, longer_, page.dates);
                page.read.modified = request.modified;
            }
        }
        pages = pages.subspan(part.size());
    }
}

}  // namespace velmora::page
