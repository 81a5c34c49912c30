#pragma once

// A page's head read from its file: as little of the file as the head needs.

#include <cstdint>
#include <string>
#include <system_error>

#include "page/page_head.h"
#include "platform/directory.h"

namespace velmora::page {

struct HeadRead {
    PageHead head;
    std::error_code error;      // the file could not be opened or read (the head is then empty)
    std::int64_t modified = 0;  // with_time: the page's last modification, seconds since 1970
};

// Reads the head of the page `name` in `folder`, or at `path` when `folder` is nullptr: the
// first 8 KiB, and more only while the head goes on, up to kMostHeadBytes. Only a regular file
// is opened (platform::StartOfFile). `buffer` is scratch space kept between calls.
// `with_time`: also give the page's modification time (one more call).
HeadRead ReadHeadOfPage(const platform::KeptFolder* folder, const char* name,
                        const std::string& path, bool with_time, std::string& buffer);

}  // namespace velmora::page
