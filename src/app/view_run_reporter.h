#pragma once

#include <string>

#include "app/main_view.h"
#include "run/run_command.h"

namespace velmora {

// Lets the run command report to the window: log lines, the busy cursor, pending events.
class ViewRunReporter : public RunReporter {
  public:
    // `view` must outlive the reporter.
    explicit ViewRunReporter(MainView& view) : view_(view) {}

    void AddLogLine(const std::string& line) override { view_.AddLogLine(line); }
    void SetBusyCursor(bool busy) override { view_.SetBusyCursor(busy); }
    void ProcessPendingEvents() override { view_.ProcessPendingEvents(); }

  private:
    MainView& view_;
};

}  // namespace velmora
