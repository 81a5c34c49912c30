#pragma once

// The first bytes of a page, read without ever opening anything that is not a regular file:
// a FIFO named like a page must not hang a run, and a page swapped for a link to a device while
// the run goes on must not open the device.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>

#include "platform/directory.h"

namespace velmora::platform {

// One file open for reading from its start. Closed by the destructor.
class StartOfFile {
  public:
    StartOfFile();
    ~StartOfFile();
    StartOfFile(const StartOfFile&) = delete;
    StartOfFile& operator=(const StartOfFile&) = delete;

    // Opens the file `name` of `folder`, or the file at `path` when `folder` is nullptr. A link
    // is followed only to a regular file: anything else gives an error, and opening never
    // blocks. `facts`: also ask the open file's size and time, and refuse it when it is not a
    // regular file (without, a FIFO or device put in a page's place reads as empty or fails).
    // Returns the system's error.
    std::error_code Open(const KeptFolder* folder, const char* name, const std::string& path,
                         bool facts = true);
    // Reads up to `count` bytes into `into`, telling how many in `got`; `at_end` tells whether
    // the file ended (a read that gives less than asked is taken as its end).
    std::error_code Read(char* into, std::size_t count, std::size_t& got, bool& at_end);

    // What the system said of the open file (when Open asked): its size when opened, and its
    // last modification in seconds since 1970 UTC.
    std::uint64_t size() const { return size_; }
    std::int64_t modified() const { return modified_; }

    struct State;  // for the platform files only

  private:
    std::unique_ptr<State> state_;
    std::uint64_t size_ = 0;
    std::int64_t modified_ = 0;
};

}  // namespace velmora::platform
