#include "page/page_reading.h"

#include <algorithm>
#include <cstddef>

#include "platform/file_start.h"

namespace velmora::page {
namespace {

// Most heads end within this; a larger first read would only cost copying.
constexpr std::size_t kFirstRead = 8 * 1024;
// Scratch space beyond this is given back after the page that needed it.
constexpr std::size_t kKeptBuffer = 256 * 1024;

}  // namespace

HeadRead ReadHeadOfPage(const platform::KeptFolder* folder, const char* name,
                        const std::string& path, bool with_time, std::string& buffer) {
    HeadRead result;
    platform::StartOfFile file;
    if ((result.error = file.Open(folder, name, path, with_time))) return result;
    result.modified = file.modified();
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
            ReadPageHead(std::string_view(buffer.data(), filled), whole, MetaNames::kRobots);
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

}  // namespace velmora::page
