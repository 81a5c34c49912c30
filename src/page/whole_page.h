#pragma once

// A page's whole bytes, read from its file for what the page links to: only a regular file is
// opened (never a FIFO or a device, a link swapped while the run goes on caught), and never more
// of it than the caller's bound.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/directory.h"

namespace velmora::page {

// The default bound. Hand-written and generated pages stay far below it (the largest documents
// kept as one page, such as whole manuals, are a few MiB), and a reader holds at most this much
// once, only while such a page is read; a file past it is rather data named like a page.
inline constexpr std::size_t kMostWholePageBytes = 16 * 1024 * 1024;

enum class WholePageStatus : std::uint8_t {
    kRead,      // bytes() holds the whole file
    kTooLarge,  // the file is past the bound: nothing of it is kept
    kFailed,    // the file could not be opened or read: error() says why
};

// Reads pages whole, one at a time, into a buffer it keeps between pages (given back after a
// page past kKeptBytes). One reader per thread.
class WholePageReader {
  public:
    // Scratch space beyond this is given back after the page that needed it.
    static constexpr std::size_t kKeptBytes = 1024 * 1024;

    explicit WholePageReader(std::size_t most_bytes = kMostWholePageBytes);

    // Reads the file `name` of `folder`, or the file at `path` when `folder` is nullptr. A page
    // that grows while it is read is read as far as the bound; one byte past the bound is
    // asked, so that a page that ends exactly there is told from one that goes on.
    WholePageStatus Read(const platform::KeptFolder* folder, const char* name,
                         const std::string& path);

    // After kRead: the page's bytes, valid until the next Read.
    std::string_view bytes() const { return {buffer_.get(), filled_}; }
    // After kTooLarge: the file's size when it was opened, or, for a page that grew past the
    // bound while it was read, at least the bound plus one.
    std::uint64_t size() const { return size_; }
    // After kFailed: the system's reason.
    const std::error_code& error() const { return error_; }
    std::size_t most_bytes() const { return most_bytes_; }

  private:
    void Reserve(std::size_t capacity);

    std::size_t most_bytes_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t filled_ = 0;
    std::uint64_t size_ = 0;
    std::error_code error_;
};

// The ids and <a name>s the page at `path` defines (PageLinks::anchors), read whole again by
// `reader`: for the fragment checks of links to pages read before. nullopt when the page cannot
// be read or is past the reader's bound.
std::optional<std::vector<std::string>> ReadPageAnchors(WholePageReader& reader,
                                                        const std::string& path);

}  // namespace velmora::page
