#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "run/run_reporter.h"

namespace velmora::cli {

// Prints each log line of a run on its own line, control characters escaped
// (EscapeControlCharacters), on the stream of its kind: errors and warnings to `err`,
// information to `out` (pass `err` twice when standard output carries the list itself). Quiet,
// it prints only errors and warnings. With `progress` (standard error is a terminal that does
// not show the list, and not quiet) it keeps a live line "Прочитано папок: N, найдено страниц: M"
// on `err`, redrawn at most ten times a second and erased before any other line and when the
// walk ends.
class StreamReporter final : public RunReporter {
  public:
    struct Settings {
        bool quiet = false;
        bool progress = false;
    };
    StreamReporter(std::ostream& out, std::ostream& err) : StreamReporter(out, err, Settings{}) {}
    StreamReporter(std::ostream& out, std::ostream& err, Settings settings)
        : out_(out), err_(err), settings_(settings) {}

    void AddLogLine(const LogLine& line) override;
    void Progress(const WalkProgress& progress) override;
    void WalkEnded() noexcept override { EraseProgress(); }

  private:
    void EraseProgress();

    std::ostream& out_;
    std::ostream& err_;
    Settings settings_;
    std::size_t progress_width_ = 0;  // characters of the progress line on screen, 0: none
    std::chrono::steady_clock::time_point next_redraw_{};
    unsigned calls_until_clock_ = 0;  // Progress calls left before the clock is read again
};

}  // namespace velmora::cli
