#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "run/run_command.h"

namespace velmora::cli {

// Prints each log line of a run on its own line: "Ошибка: " and "Предупреждение: " lines go to
// `err`, all others to `out` (pass `err` twice when standard output carries the list itself).
// Quiet, it prints only the "Ошибка: " and "Предупреждение: " lines. With `progress` (standard
// error is a terminal, and not quiet) it keeps a live line "Прочитано папок: N, найдено
// страниц: M" on `err`, redrawn at most ten times a second and erased before any other line
// and when the run ends.
class StreamReporter final : public RunReporter {
  public:
    struct Settings {
        bool quiet = false;
        bool progress = false;
    };
    StreamReporter(std::ostream& out, std::ostream& err) : StreamReporter(out, err, Settings{}) {}
    StreamReporter(std::ostream& out, std::ostream& err, Settings settings)
        : out_(out), err_(err), settings_(settings) {}

    void AddLogLine(const std::string& line) override;
    // The end of the busy state is the end of the walk: the progress line goes.
    void SetBusyCursor(bool busy) override;
    void ProcessPendingEvents() override {}
    void ShowProgress(const WalkProgress& progress) override;

    // True once an "Ошибка: " line was printed: the run refused its input.
    bool refused() const { return refused_; }

  private:
    void EraseProgress();

    std::ostream& out_;
    std::ostream& err_;
    Settings settings_;
    bool refused_ = false;
    std::size_t progress_width_ = 0;  // characters of the progress line on screen, 0: none
    std::chrono::steady_clock::time_point next_redraw_{};
    unsigned calls_until_clock_ = 0;  // ShowProgress calls left before the clock is read again
};

}  // namespace velmora::cli
