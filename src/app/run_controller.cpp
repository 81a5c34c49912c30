#include "app/run_controller.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>

#include "app/view_run_reporter.h"
#include "list/atomic_file.h"
#include "list/robots_sitemap.h"
#include "platform/run_interrupted.h"
#include "platform/stop_request.h"
#include "run/report_text.h"
#include "text/text.h"
#include "texts/window.h"

namespace velmora {

// What the run beside the window shares with it. The run posts through it; the window cuts it
// when it stops listening (the logic's end, a run left behind), and from then on nothing the
// run posts reaches the view, nor does anything it posted before and the window has not yet
// run. So the run never touches the view or the logic once they may be gone.
class RunChannel : public std::enable_shared_from_this<RunChannel> {
  public:
    using Task = std::function<void(MainView&)>;

    explicit RunChannel(MainView& view) : view_(view) {}

    // Callable from any thread.
    void Post(Task task) {
        const std::lock_guard lock(mutex_);
        // Under the lock: the window cannot cut the channel, and so end the view, meanwhile.
        if (!open_.load()) return;
        view_.PostToWindow([self = shared_from_this(), task = std::move(task)] {
            if (self->open_.load()) task(self->view_);
        });
    }
    // On the window's thread.
    void Cut() {
        const std::lock_guard lock(mutex_);
        open_.store(false);
    }

    void MarkEnded() {
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
    }
    bool HasEnded() {
        const std::lock_guard lock(mutex_);
        return ended_;
    }
    // True once the run has ended or the wait was cancelled; false when `patience` ran out.
    bool WaitForEnd(std::chrono::milliseconds patience) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, patience, [this] { return ended_ || wait_cancelled_; });
    }
    void CancelWait() {
        {
            const std::lock_guard lock(mutex_);
            wait_cancelled_ = true;
        }
        changed_.notify_all();
    }

  private:
    MainView& view_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> open_{true};
    bool ended_ = false;
    bool wait_cancelled_ = false;
};

namespace {

// The run's side beside the window: every event becomes a task posted to it, in order.
class PostingReporter : public RunReporter {
  public:
    explicit PostingReporter(RunChannel& channel) : channel_(channel) {}

    void AddLogLine(const LogLine& line) override {
        channel_.Post([line](MainView& view) { view.AddLogLine(line); });
    }
    void Progress(const WalkProgress& progress) override {
        if (!pace_.Due()) return;
        channel_.Post([progress](MainView& view) { view.ShowProgress(progress); });
    }

  private:
    RunChannel& channel_;
    ProgressPace pace_;
};

// The run's thread. It touches nothing but what it owns and the channel.
void RunBeside(const std::shared_ptr<RunChannel>& channel, const RunBody& body,
               const RunChannel::Task& on_end) noexcept {
    std::exception_ptr failure;
    try {
        PostingReporter reporter(*channel);
        body(reporter);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        if (failure) {
            channel->Post([failure](MainView& view) { ShowRunFailure(view, failure); });
        }
        channel->Post(on_end);
    } catch (...) {
        // Out of memory for the last tasks: the window cannot be told, but must not end with it.
    }
    channel->MarkEnded();
}

// True when `view` queues what is posted: the probe then runs later, and must own its flag.
bool QueuesPostedTasks(MainView& view) {
    auto ran = std::make_shared<bool>(false);
    view.PostToWindow([ran] { *ran = true; });
    return !*ran;
}

}  // namespace

void ShowRunFailure(MainView& view, const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const RunInterrupted& interruption) {
        // Nothing was lost, the old list stands: a warning, not a box to answer.
        view.AddLogLine(WarningLine(interruption.what()));
    } catch (const WriteError& error) {
        view.AddLogLine(WriteFailureLine(error.path(), error.reason()));
        view.ShowErrorReport(error.what());
    } catch (const ReadError& error) {
        view.AddLogLine(ReadFailureLine(error.path(), error.reason()));
        view.ShowErrorReport(error.what());
    } catch (const std::exception& error) {
        view.AddLogLine(ErrorLine(FillTemplate(texts::kRunFailed, {error.what()})));
        view.ShowErrorReport(error.what());
    } catch (...) {
        view.AddLogLine(ErrorLine(texts::kRunFailedUnexpectedly));
        view.ShowErrorReport(texts::kUnknownError);
    }
}

RunController::RunController(MainView& view, std::chrono::milliseconds close_patience)
    : view_(view), close_patience_(close_patience) {}

RunController::~RunController() {
    if (channel_) channel_->Cut();
    JoinWatch();
    if (thread_.joinable()) {
        platform::RequestStop(platform::StopRequest::kWindow);
        thread_.detach();
    }
}

bool RunController::Start(RunBody body) {
    if (running_) return false;
    // A run left behind is still stopping, and the stop it waits for is the same one a new run
    // would clear: it might then name its list after all.
    if (abandoned_ && !abandoned_->HasEnded()) return false;
    abandoned_.reset();
    platform::ClearWindowStop();
    close_asked_ = false;
    if (QueuesPostedTasks(view_)) {
        StartThread(std::move(body));
    } else {
        RunOnWindowThread(body);
    }
    return true;
}

void RunController::StartThread(RunBody body) {
    auto channel = std::make_shared<RunChannel>(view_);
    running_ = true;
    view_.SetRunning(true);
    try {
        thread_ = std::thread(RunBeside, channel, std::move(body),
                              RunChannel::Task([this](MainView&) { Ended(); }));
    } catch (...) {
        running_ = false;
        view_.SetRunning(false);
        throw;
    }
    channel_ = std::move(channel);
}

void RunController::RunOnWindowThread(const RunBody& body) {
    running_ = true;
    view_.SetRunning(true);
    std::exception_ptr failure;
    try {
        ViewRunReporter reporter(view_);
        body(reporter);
    } catch (...) {
        failure = std::current_exception();
    }
    // Ended on every way out, the report's own failure included.
    struct EndOfRun {
        RunController& run;
        ~EndOfRun() {
            run.running_ = false;
            platform::ClearWindowStop();
            run.view_.SetRunning(false);
        }
    };
    {
        const EndOfRun end{*this};
        if (failure) ShowRunFailure(view_, failure);
    }
    CloseIfAsked();
}

void RunController::Stop() {
    if (running_) platform::RequestStop(platform::StopRequest::kWindow);
}

void RunController::CloseWhenEnded() {
    if (!running_) return;
    close_asked_ = true;
    Stop();
    if (!channel_ || watch_.joinable()) return;
    watch_ = std::thread([channel = channel_, patience = close_patience_,
                          give_up = RunChannel::Task([this](MainView&) { GiveUp(); })] {
        if (!channel->WaitForEnd(patience)) channel->Post(give_up);
    });
}

void RunController::Ended() {
    if (thread_.joinable()) thread_.join();
    JoinWatch();
    // A give-up the watch posted as the run ended must not reach a later run.
    channel_->Cut();
    channel_.reset();
    running_ = false;
    platform::ClearWindowStop();
    view_.SetRunning(false);
    CloseIfAsked();
}

void RunController::GiveUp() {
    if (!running_ || !channel_) return;
    JoinWatch();
    // The window stop stays recorded: the run stops at its next look, before naming its list.
    channel_->Cut();
    abandoned_ = std::move(channel_);
    thread_.detach();
    running_ = false;
    view_.SetRunning(false);
    CloseIfAsked();
}

void RunController::CloseIfAsked() {
    if (std::exchange(close_asked_, false)) view_.CloseNow();
}

void RunController::JoinWatch() {
    if (!watch_.joinable()) return;
    channel_->CancelWait();
    watch_.join();
}

}  // namespace velmora
