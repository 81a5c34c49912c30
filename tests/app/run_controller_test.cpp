/*
 * Checks how a run of the site list on a second thread reaches its window: how often progress is
 * due, which line and box end a failed run, and what happens when the run outlives the window. The
 * test body plays the window's thread, the one that builds FakeMainView; the run's output goes as
 * tasks into the fake's queue and is shown when the test drains that queue with RunPostedUntil.
 * Gates order the two threads, so that a test knows where the run stands before it asserts.
 */
#include "app/run_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/main_form_logic.h"
#include "app/progress_pace.h"
#include "app/support/fake_main_view.h"
#include "list/atomic_file.h"
#include "list/robots_sitemap.h"
#include "logic_fixture.h"
#include "platform/run_interrupted.h"
#include "platform/stop_request.h"
#include "run/report_text.h"
#include "settings/support/memory_settings_store.h"
#include "support/temp_tree.h"
#include "text/text.h"
#include "texts/files.h"
#include "texts/window.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// A door a thread waits at until the test opens it, as a read waits for a share that answers
// again. The wait gives up after a long while, so that a broken test fails instead of hanging.
class Gate {
  public:
    // Notifies under the lock: a waiter that returns may end the gate at once.
    void Open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // The predicate is checked before sleeping, so an Open that came earlier counts and the wait
    // returns at once. It returns false if 30 seconds pass with the gate shut. Nothing shuts an
    // open gate again, so several waits on it are fine.
    bool Wait() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 30s, [this] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

TEST(ProgressPace, ShowsAtMostTenTimesASecond) {
    const ProgressPace::Clock::time_point start{};
    ProgressPace pace(start);
    struct Step {
        std::chrono::milliseconds at;
        bool due;
    };
    // One pace object serves all rows, so their order matters. A true answer starts a new
    // interval: 100 is due, 199 is 99 ms after it and is not, 200 is. The second 200 shows that
    // the interval was used up by the first, and 5001 that a long silence earns no extra updates.
    const Step kSteps[] = {{0ms, false},   {99ms, false},  {100ms, true},
                           {150ms, false}, {199ms, false}, {200ms, true},
                           {200ms, false}, {5000ms, true}, {5001ms, false}};
    for (const Step& step : kSteps) {
        EXPECT_EQ(pace.Due(start + step.at), step.due) << step.at.count() << " ms";
    }
}

// A failure as an exception pointer, with the one log line and the boxes it must give. Empty boxes
// mean that the failure is logged and no box appears.
struct FailureCase {
    const char* what;
    std::exception_ptr failure;
    LogLine line;
    std::vector<std::string> boxes;
};

TEST(ShowRunFailure, EachFailureEndsTheLogWithItsLineAndAFileOrUnknownOneGetsABox) {
    // Named objects, because the box expected for each is its own what(), read again in the table
    // below.
    const WriteError write_error("/site/list.txt", "Нет места на устройстве");
    const ReadError read_error("/site/robots.txt", "Отказано в доступе");
    const FailureCase kCases[] = {
        {"a stop",
         std::make_exception_ptr(RunInterrupted(platform::StopRequest::kWindow)),
         WarningLine(texts::kRunInterrupted),
         {}},
        {"a list not written",
         std::make_exception_ptr(write_error),
         WriteFailureLine("/site/list.txt", "Нет места на устройстве"),
         {write_error.what()}},
        {"robots.txt not read",
         std::make_exception_ptr(read_error),
         ReadFailureLine("/site/robots.txt", "Отказано в доступе"),
         {read_error.what()}},
        {"another failure",
         std::make_exception_ptr(std::runtime_error("сбой очереди")),
         ErrorLine("Ошибка: сбой очереди"),
         {"сбой очереди"}},
        {"no exception class",
         std::make_exception_ptr(7),
         ErrorLine(texts::kRunFailedUnexpectedly),
         {texts::kUnknownError}},
    };
    // The fake's records accumulate, so each case gets a view of its own.
    for (const FailureCase& c : kCases) {
        FakeMainView view;
        ShowRunFailure(view, c.failure);
        EXPECT_THAT(view.log, ElementsAre(c.line)) << c.what;
        EXPECT_EQ(view.error_reports, c.boxes) << c.what;
    }
}

// The controller alone, beside a window whose queue the test runs.
class RunControllerTest : public ::testing::Test {
  protected:
    void TearDown() override {
        EXPECT_EQ(view_.calls_off_window_thread.load(), 0) << "the window touched off its thread";
    }
    // The end of a run arrives as a posted task too, so draining the queue both delivers the
    // output and lets Running() turn false. A false result means that no task came within the
    // view's patience.
    bool RunToTheEnd() {
        return view_.RunPostedUntil([this] { return !controller_->Running(); });
    }

    // Declared before the controller, so that the controller is destroyed first, while the view it
    // was given still exists.
    FakeMainView view_;
    std::unique_ptr<RunController> controller_ = std::make_unique<RunController>(view_);
};

TEST_F(RunControllerTest, LinesAndProgressReachTheWindowThroughItsQueueInOrder) {
    Gate body_done;
    ASSERT_TRUE(controller_->Start([&body_done](RunReporter& reporter) {
        reporter.AddLogLine(InformationLine("..."));
        // Without this pause the 3/5 step could fall into the run's first interval and be dropped
        // like the 4/6 step after it.
        std::this_thread::sleep_for(ProgressPace::kInterval + 20ms);
        reporter.Progress({.folders_read = 3, .pages_found = 5});
        reporter.Progress({.folders_read = 4, .pages_found = 6});  // too soon to be shown
        reporter.AddLogLine(InformationLine("готово"));
        body_done.Open();
    }));
    EXPECT_TRUE(controller_->Running());
    ASSERT_TRUE(body_done.Wait());
    // The run has done its work, yet nothing reached the window but through its queue.
    EXPECT_THAT(view_.shown, ElementsAre("running: 1"));
    ASSERT_TRUE(RunToTheEnd());
    EXPECT_THAT(view_.shown, ElementsAre("running: 1", "log: ...", "progress: 3/5", "log: готово",
                                         "running: 0"));
}

TEST_F(RunControllerTest, AFailureIsShownBeforeTheRunEnds) {
    ASSERT_TRUE(controller_->Start([](RunReporter& reporter) {
        reporter.AddLogLine(InformationLine("..."));
        throw WriteError("/site/list.txt", "Нет места на устройстве");
    }));
    ASSERT_TRUE(RunToTheEnd());
    // The five entries are the start, the line of the body, the failure's line, its box and the
    // end. The size is asserted first because the indexes below would otherwise run past the end.
    ASSERT_EQ(view_.shown.size(), 5u);
    EXPECT_EQ(view_.shown[2],
              "log: " + WriteFailureLine("/site/list.txt", "Нет места на устройстве").text);
    EXPECT_THAT(view_.shown[3], ::testing::StartsWith("box: "));
    EXPECT_EQ(view_.shown[4], "running: 0");
}

TEST_F(RunControllerTest, ASecondStartDuringARunIsRefused) {
    Gate release;
    int second_runs = 0;
    // The gate keeps the first run alive until the second Start has been answered; without it the
    // first could be over by then.
    ASSERT_TRUE(controller_->Start([&release](RunReporter&) { release.Wait(); }));
    EXPECT_FALSE(controller_->Start([&second_runs](RunReporter&) { ++second_runs; }));
    release.Open();
    ASSERT_TRUE(RunToTheEnd());
    EXPECT_EQ(second_runs, 0);
    EXPECT_THAT(view_.running_history, ElementsAre(true, false));
}

// A run whose walk blocks at its first entry, as on a share that stopped answering, over a
// folder with an old list; the logic is the window's, and goes as the window does.
class DeadShareTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tree_.WriteFile("index.htm");
        tree_.WriteFile("docs/about.htm");
        // The old list names another site than the one this run is given, so finding it unchanged
        // proves that the run wrote nothing.
        tree_.WriteFile("list.txt", kOldList);
        logic_->FormShow();
        view_.SetFieldText(Field::kPath, tree_.root());
        view_.SetFieldText(Field::kExt, "htm");
        view_.SetFieldText(Field::kSite, "https://s.example");
        view_.SetFieldText(Field::kFile, "list.txt");
        view_.SetPartText("share");
    }
    // The order matters. The share opens first so that the run can leave its walk, then its end is
    // awaited because it still uses the gates of this fixture. The stop request is cleared last:
    // earlier, the run could miss it and go on to write its list.
    void TearDown() override {
        share_.Open();
        EXPECT_TRUE(run_finished_.Wait());
        platform::ClearWindowStop();
        EXPECT_EQ(view_.calls_off_window_thread.load(), 0);
    }
    // After the share answers again: the run left behind ends without naming its list, and
    // nothing of it reaches the window.
    void ExpectTheRunLeftBehindListsNothing() {
        const std::size_t shown = view_.shown.size();
        share_.Open();
        ASSERT_TRUE(run_finished_.Wait());
        EXPECT_TRUE(interrupted_);
        ASSERT_TRUE(view_.RunPostedUntil([this] { return view_.PostedWaiting() == 0; }));
        EXPECT_EQ(view_.shown.size(), shown) << view_.shown.back();
        EXPECT_EQ(tree_.ReadFile("list.txt"), kOldList);
        EXPECT_THAT(tree_.Names(),
                    ::testing::UnorderedElementsAre("docs", "index.htm", "list.txt"));
    }

    const std::string kOldList = "https://example.org/old.htm\r\n";
    TempTree tree_;
    Gate share_;
    Gate run_finished_;
    bool interrupted_ = false;  // written by the run before run_finished_ opens
    Gate blocked_;              // the walk has reached the share
    // Called on the run's thread. It reports its arrival before it waits, so that the test can act
    // while the run is held; once the share is open, later calls pass straight through.
    const std::function<void()> block_ = [this] {
        blocked_.Open();
        share_.Wait();
    };
    FakeMainView view_;
    MemorySettingsStore store_;
    std::unique_ptr<MainFormLogic> logic_ = std::make_unique<MainFormLogic>(
        view_, store_,
        [this](const RunInputs& inputs, RunReporter& reporter, const ListOptions& options) {
            // The destructor opens the gate on each way out, a throw included. The catch below
            // sets interrupted_ before that, so a test that has passed the gate reads the flag
            // without a race.
            struct Finished {
                Gate& gate;
                ~Finished() { gate.Open(); }
            } finished{run_finished_};
            EntryHookReporter hooked(reporter, block_);
            try {
                return RunSiteList(inputs, hooked, options);
            } catch (const RunInterrupted&) {
                interrupted_ = true;
                throw;
            }
        });
};

TEST_F(DeadShareTest, CloseWaitsOneSecondForTheStoppedRunThenClosesAndLeavesItBehind) {
    logic_->btRunClick();
    ASSERT_TRUE(blocked_.Wait());
    // Taken before the close is asked for, so the measured time cannot come out shorter than the
    // real wait.
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_FALSE(logic_->FormCloseQuery());
    ASSERT_TRUE(view_.RunPostedUntil([this] { return view_.close_now_calls > 0; }, 30s));
    const auto waited = std::chrono::steady_clock::now() - asked;
    EXPECT_GE(waited, RunController::kClosePatience) << "a run that might still end was dropped";
    EXPECT_LT(waited, RunController::kClosePatience + 10s);
    EXPECT_EQ(view_.close_now_calls, 1);
    // The logic counts the run as over, although its thread still stands at the share.
    EXPECT_FALSE(logic_->Running());
    EXPECT_THAT(view_.running_history, ElementsAre(true, false));

    // The window closes as usual: settings saved, then the logic and the window go.
    EXPECT_TRUE(logic_->FormCloseQuery());
    logic_->FormClose();
    EXPECT_TRUE(store_.Has("MainForm"));
    logic_.reset();
    ExpectTheRunLeftBehindListsNothing();
}

TEST_F(DeadShareTest, TheLogicsEndDuringARunCutsTheRunOff) {
    logic_->btRunClick();
    ASSERT_TRUE(blocked_.Wait());
    // No close query comes first here: destroying the logic must itself stop the run, and return
    // while the share is still blocked.
    logic_.reset();
    ExpectTheRunLeftBehindListsNothing();
}

}  // namespace
}  // namespace velmora::testing
