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
    buffer.clear();
    platform::StartOfFile file;
    if ((result.error = file.Open(folder, name, path, with_time))) return result;
    result.modified = file.modified();
    bool at_end = false;
    std::size_t want = kFirstRead;
    for (;;) {
        if ((result.error = file.Read(buffer, want - buffer.size(), at_end))) return result;
        const bool whole = at_end || buffer.size() >= kMostHeadBytes;
        HeadScan scan = ReadPageHead(buffer, whole, MetaNames::kRobots);
        if (scan.complete || whole) {
            result.head = std::move(scan.head);
            break;
        }
        // Read again from the start with twice as much: a head this long is rare.
        want = std::min(want * 2, kMostHeadBytes);
    }
    if (buffer.capacity() > kKeptBuffer) std::string().swap(buffer);
    return result;
}

}  // namespace velmora::page
