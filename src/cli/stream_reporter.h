#pragma once

#include <ostream>
#include <string>

#include "core/run_command.h"

namespace velmora::cli {

// Prints each log line of a run on its own line: "Ошибка: " and "Предупреждение: " lines go to
// `err`, all others to `out`. The cursor and pending events mean nothing on a terminal.
class StreamReporter final : public RunReporter {
  public:
    StreamReporter(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    void AddLogLine(const std::string& line) override;
    void SetBusyCursor(bool /*busy*/) override {}
    void ProcessPendingEvents() override {}

    // True once an "Ошибка: " line was printed: the run refused its input.
    bool refused() const { return refused_; }

  private:
    std::ostream& out_;
    std::ostream& err_;
    bool refused_ = false;
};

}  // namespace velmora::cli
