#pragma once

// The first bytes of many files read together. Where the system can take a whole batch of
// opens, reads and closes in one call (Linux's io_uring), it does; one system call per step
// costs more than the step itself when the file is in the page cache, and a cold disk serves a
// batch of reads in flight faster than one read after another. Elsewhere, or when the system
// refuses the batch, each file is read through StartOfFile, with the same results.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <system_error>

#include "platform/directory.h"

namespace velmora::platform {

// One file to read from its start, and what the read gave.
struct FileStartRequest {
    const KeptFolder* folder = nullptr;  // nullptr: the file is opened by `path`
    const char* name = nullptr;          // in `folder`
    const char* path = nullptr;          // when `folder` is nullptr
    char* into = nullptr;
    std::size_t capacity = 0;
    bool want_time = false;  // also ask the file's last modification

    std::optional<std::int64_t> modified;  // want_time: seconds since 1970 UTC, when known
    std::size_t got = 0;                   // bytes read into `into`
    bool at_end = false;                   // the file ended within `capacity`
    std::error_code error;
};

// Reads the start of each requested file as StartOfFile would (Open, with facts only for
// want_time, then Read of `capacity` bytes): links are followed only to regular files, and nothing
// blocks on a FIFO. One reader per thread.
class FileStartReader {
  public:
    // `most_files`: the largest batch Read is given. `batched`: false reads file by file (for
    // tests that compare both ways).
    explicit FileStartReader(std::size_t most_files, bool batched = true);
    ~FileStartReader();
    FileStartReader(const FileStartReader&) = delete;
    FileStartReader& operator=(const FileStartReader&) = delete;

    void Read(std::span<FileStartRequest> requests);
    // Whether the batches go to the system whole (false: file by file).
    bool batched() const;

    struct State;  // for the platform files only

  private:
    std::unique_ptr<State> state_;
};

// The start of one file read through StartOfFile, as the file-by-file way reads it.
void ReadFileStartAlone(FileStartRequest& request);

}  // namespace velmora::platform
