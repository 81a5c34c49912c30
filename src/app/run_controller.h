#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "app/main_view.h"
#include "app/progress_pace.h"
#include "run/page_search.h"
#include "run/run_reporter.h"

namespace velmora {

// What one run does, reporting to `reporter`: it owns everything it reads (a copy of the
// fields and options), so it never needs the window or the logic. Runs on the run's thread.
using RunBody = std::function<void(RunReporter& reporter)>;

// Shows on the window's thread how a run failed: the interruption line of a stop as a warning;
// a file not written or read as its error line and the error report; anything else as an
// «Ошибка:» line and the report.
void ShowRunFailure(MainView& view, const std::exception_ptr& failure);

class RunChannel;

// The window's one run at a time. When the view queues what is posted to it
// (MainView::PostToWindow), the run goes on a thread of its own and reports through the queue,
// so the window never waits for a folder, however slow; a view that runs posted tasks at once
// has no queue, and its run stays on the window's thread, letting pending events run after
// every entry. Every member is called on the window's thread.
class RunController {
  public:
    // How long a close waits for a stopped run before it leaves the run behind.
    static constexpr std::chrono::milliseconds kClosePatience{1000};

    // `view` must outlive the controller.
    explicit RunController(MainView& view,
                           std::chrono::milliseconds close_patience = kClosePatience);
    // A run still going is left behind stopped: it reports to no one and ends on its own.
    ~RunController();
    RunController(const RunController&) = delete;
    RunController& operator=(const RunController&) = delete;

    // Whether a run goes on: from Start until its end has reached the window.
    bool Running() const { return running_; }
    // Starts `body` (view.SetRunning(true) first, false once it has ended) unless a run goes
    // on or a run left behind by a close has not ended yet: false then, and nothing happens.
    // On the window's thread the run is over when this returns.
    bool Start(RunBody body);
    // Asks the run going on to stop: its walk ends at the next entry, before the list is named.
    void Stop();
    // Stops the run and calls view.CloseNow() once it has ended, or, when it has not ended
    // within the patience (a read blocked on a dead share), leaves it behind and closes all the
    // same. Asked again, it waits for the same end.
    void CloseWhenEnded();

  private:
    void RunOnWindowThread(const RunBody& body);
    void StartThread(RunBody body);
    void Ended();
    void GiveUp();
    void CloseIfAsked();
    void JoinWatch();

    MainView& view_;
    std::chrono::milliseconds close_patience_;
    bool running_ = false;
    bool close_asked_ = false;
    std::shared_ptr<RunChannel> channel_;    // the run beside the window, while it goes on
    std::shared_ptr<RunChannel> abandoned_;  // a run a close left behind
    std::thread thread_;
    std::thread watch_;  // waits for a stopped run's end on behalf of a close
};

}  // namespace velmora
