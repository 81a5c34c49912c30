#pragma once

// A page's head read from its file: as little of the file as the head needs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "page/page_head.h"
#include "platform/directory.h"
#include "platform/file_starts.h"

namespace velmora::page {

struct HeadRead {
    PageHead head;
    std::error_code error;  // the file could not be opened or read (the head is then empty)
    // PageToRead::with_time: the page's last modification, seconds since 1970 UTC, when the
    // system said.
    std::optional<std::int64_t> modified;
};

// Reads the head of the page `name` in `folder`, or at `path` when `folder` is nullptr: the
// first 8 KiB, and more only while the head goes on, up to kMostHeadBytes. Only a regular file
// is opened (platform::StartOfFile). `buffer` is scratch space kept between calls. `dates`:
// also gather the dates the head states (ReadPageHead's `dates`). The time is not asked here:
// HeadsReader asks it beside the batch's first read.
HeadRead ReadHeadOfPage(const platform::KeptFolder* folder, const char* name,
                        const std::string& path, std::string& buffer, bool dates = false);

// A page whose head HeadsReader reads, and what it read.
struct PageToRead {
    const platform::KeptFolder* folder = nullptr;  // nullptr: opened by `path`
    const char* name = nullptr;                    // in `folder`
    const std::string* path = nullptr;             // when `folder` is nullptr
    bool with_time = false;
    bool dates = false;  // gather the dates the head states
    HeadRead read;
};

// Reads the heads of many pages at once, as ReadHeadOfPage reads each: the first 8 KiB of all
// of them in one batch (platform::FileStartReader), then more, page by page, of the few whose
// head goes on. One reader per thread.
class HeadsReader {
  public:
    explicit HeadsReader(std::size_t most_pages, bool batched = true);

    void Read(std::span<PageToRead> pages);
    // Whether batches go to the system whole (platform::FileStartReader::batched).
    bool batched() const { return files_.batched(); }

  private:
    platform::FileStartReader files_;
    std::size_t most_pages_;
    std::unique_ptr<char[]> starts_;  // kFirstRead bytes per page of a batch, never cleared
    std::vector<platform::FileStartRequest> requests_;
    std::vector<PageToRead*> batched_;
    std::string longer_;  // scratch space for heads past the first read
};

}  // namespace velmora::page
