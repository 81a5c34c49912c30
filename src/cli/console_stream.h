#pragma once

// velmora-list's standard output and error. On Windows a console shows text only when it gets
// UTF-16 (WriteConsoleW), while a file or pipe gets the UTF-8 bytes; elsewhere the standard
// streams already pass UTF-8 through.

#include <functional>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>

#include "cli/output_buffer.h"

namespace velmora::cli {

// Collects UTF-8 text and hands it to `sink` at every flush in pieces that never end inside a
// character, so a sink that converts each piece on its own shows every letter whole. The sink
// returns the system's reason when it could not write; the stream then goes bad and error()
// keeps the reason. An unfinished character is held back until the rest of it arrives, or the
// buffer is destroyed.
class WholeCharacterBuffer : public OutputBuffer {
  public:
    using Sink = std::function<std::error_code(std::string_view)>;
    explicit WholeCharacterBuffer(Sink sink) : sink_(std::move(sink)) {}
    ~WholeCharacterBuffer() override;
    WholeCharacterBuffer(const WholeCharacterBuffer&) = delete;
    WholeCharacterBuffer& operator=(const WholeCharacterBuffer&) = delete;

    std::error_code error() const override { return error_; }

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    static constexpr std::size_t kHandOnBytes = 64 * 1024;

    bool Deliver(bool everything);

    Sink sink_;
    std::string pending_;
    std::error_code error_;
};

// What ends a line of text on standard output: what line-based tools on this system read as
// one (LF; CR LF on Windows).
extern const std::string_view kTextLineEnd;

// The program's two output streams. Standard output writes through an OutputBuffer, so a
// failed write can be told apart: a reader that went away, or a full disk.
class ConsoleStreams {
  public:
    ConsoleStreams();
    ~ConsoleStreams();
    ConsoleStreams(const ConsoleStreams&) = delete;
    ConsoleStreams& operator=(const ConsoleStreams&) = delete;

    std::ostream& out();
    std::ostream& err();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace velmora::cli
