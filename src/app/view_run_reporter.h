#pragma once

#include "app/main_view.h"
#include "app/progress_pace.h"
#include "run/run_reporter.h"

namespace velmora {

// What a run on the window's thread means to the window: its lines go to the log, the walk
// shows the busy cursor and how far it has got, and lets pending window events run after every
// entry, so the window stays responsive.
class ViewRunReporter : public RunReporter {
  public:
    // `view` must outlive the reporter.
    explicit ViewRunReporter(MainView& view) : view_(view) {}

    void AddLogLine(const LogLine& line) override { view_.AddLogLine(line); }
    void WalkStarted() override { view_.SetBusyCursor(true); }
    void Progress(const WalkProgress& progress) override {
        if (pace_.Due()) view_.ShowProgress(progress);
        view_.ProcessPendingEvents();
    }
    void WalkEnded() noexcept override { view_.SetBusyCursor(false); }

  private:
    MainView& view_;
    ProgressPace pace_;
};

}  // namespace velmora
