#pragma once

#include <cstdio>
#include <streambuf>
#include <system_error>

namespace velmora::cli {

// A stream buffer that remembers why a write failed, so the program can tell a reader that
// went away (a closed pipe) from a full disk.
class OutputBuffer : public std::streambuf {
  public:
    // The system's reason of the first failed write; empty while every write succeeded.
    virtual std::error_code error() const = 0;
};

// Standard output or error through C stdio, keeping errno of a failed write. After a stop
// request it writes nothing more and fails with EINTR, as a write the request interrupted.
class StdioBuffer final : public OutputBuffer {
  public:
    explicit StdioBuffer(std::FILE* file) : file_(file) {}
    std::error_code error() const override { return error_; }

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    bool Stopped();
    bool Failed();

    std::FILE* file_;
    std::error_code error_;
};

// True when `file` is a terminal (a progress line belongs there, never in a file or a pipe).
bool IsTerminal(std::FILE* file);

}  // namespace velmora::cli
