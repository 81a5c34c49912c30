#include "page/whole_page.h"

#include <algorithm>
#include <cstring>

#include "page/page_links.h"
#include "platform/file_start.h"

namespace velmora::page {

WholePageReader::WholePageReader(std::size_t most_bytes) : most_bytes_(most_bytes) {}

void WholePageReader::Reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    // Not zeroed: every byte kept is one the file gave.
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (filled_ > 0) std::memcpy(grown.get(), buffer_.get(), filled_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
}

WholePageStatus WholePageReader::Read(const platform::KeptFolder* folder, const char* name,
                                      const std::string& path) {
    filled_ = 0;
    size_ = 0;
    error_.clear();
    if (capacity_ > kKeptBytes) {
        buffer_.reset();
        capacity_ = 0;
    }
    platform::StartOfFile file;
    if ((error_ = file.Open(folder, name, path))) return WholePageStatus::kFailed;
    size_ = file.size();
    if (size_ > most_bytes_) return WholePageStatus::kTooLarge;
    // One byte more than the size told: a file that has not changed ends within the first read.
    std::size_t want = std::min<std::uint64_t>(size_ + 1, most_bytes_);
    for (;;) {
        Reserve(std::max<std::size_t>(want, 1));
        std::size_t got = 0;
        bool at_end = false;
        if ((error_ = file.Read(buffer_.get() + filled_, want - filled_, got, at_end))) {
            filled_ = 0;
            return WholePageStatus::kFailed;
        }
        filled_ += got;
        if (at_end) return WholePageStatus::kRead;
        if (filled_ < most_bytes_) {  // the page grew: read on, as far as the bound
            want = std::min(most_bytes_, std::max<std::size_t>(want * 2, 4096));
            continue;
        }
        char probe = 0;
        if ((error_ = file.Read(&probe, 1, got, at_end))) {
            filled_ = 0;
            return WholePageStatus::kFailed;
        }
        if (got == 0) return WholePageStatus::kRead;
        filled_ = 0;
        size_ = std::max<std::uint64_t>(size_, std::uint64_t{most_bytes_} + 1);
        return WholePageStatus::kTooLarge;
    }
}

std::optional<std::vector<std::string>> ReadPageAnchors(WholePageReader& reader,
                                                        const std::string& path) {
    if (reader.Read(nullptr, nullptr, path) != WholePageStatus::kRead) return std::nullopt;
    return ReadPageLinks(reader.bytes()).anchors;
}

}  // namespace velmora::page
