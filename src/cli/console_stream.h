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

namespace velmora::cli {

// Collects UTF-8 text and hands it to `sink` at every flush in pieces that never end inside a
// character, so a sink that converts each piece on its own shows every letter whole. The sink
// returns false when it could not write; the stream then goes bad. An unfinished character is
// held back until the rest of it arrives, or the buffer is destroyed.
class WholeCharacterBuffer : public std::streambuf {
  public:
    using Sink = std::function<bool(std::string_view)>;
    explicit WholeCharacterBuffer(Sink sink) : sink_(std::move(sink)) {}
    ~WholeCharacterBuffer() override;
    WholeCharacterBuffer(const WholeCharacterBuffer&) = delete;
    WholeCharacterBuffer& operator=(const WholeCharacterBuffer&) = delete;

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    bool Deliver(bool everything);

    Sink sink_;
    std::string pending_;
};

// The program's two output streams.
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
