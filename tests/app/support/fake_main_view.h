#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/main_view.h"
#include "run/log_line.h"
#include "support/log_line_printer.h"

namespace velmora::testing {

// A window without widgets that records what the logic shows. Its state is public so that a
// test can play the user (type into fields, select text, queue answers) and read the results.
// The profile box behaves as MainView states: typing clears the selection, selecting an item
// copies its text, selecting none empties the text. What is posted to the window waits in a
// queue that the test runs on its own thread, the window's (or, with queue_posts false, runs at
// once, as for a window without a queue).
class FakeMainView : public MainView {
  public:
    std::string FieldText(Field field) const override;
    void SetFieldText(Field field, const std::string& text) override;
    std::string SelectedPathText() const override { return selected_path_text; }

    std::string PartText() const override { return part_text; }
    void SetPartText(const std::string& text) override;
    std::vector<std::string> PartItems() const override { return part_items; }
    void SetPartItems(const std::vector<std::string>& items) override;
    int PartIndex() const override { return part_index; }
    void SetPartIndex(int index) override;

    WindowBounds Bounds() const override { return bounds; }
    void SetBounds(const WindowBounds& new_bounds) override;

    void AddLogLine(const LogLine& line) override;
    void SetBusyCursor(bool busy) override;
    void ProcessPendingEvents() override;
    // Answers with the next queued answer; false (Cancel) when none is queued.
    bool ConfirmWarning(const std::string& message) override;
    void ShowErrorReport(const std::string& message) override;
    void SetRunning(bool running) override;
    void ShowProgress(const WalkProgress& progress) override;
    void PostToWindow(std::function<void()> task) override;
    void CloseNow() override;

    // Runs the posted tasks, in order, until `done` holds, waiting up to `patience` for each
    // next one; false when none came in time.
    bool RunPostedUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds patience = std::chrono::seconds(30));
    // How many tasks wait in the queue.
    std::size_t PostedWaiting() const;
    // Records what it shows and answers with the next queued options; Cancel when none is
    // queued or the answer is nullopt.
    std::optional<ProfileOptions> EditOptions(const ProfileOptions& current) override;

    std::map<Field, std::string> fields;
    std::string selected_path_text;
    std::string part_text;
    std::vector<std::string> part_items;
    int part_index = -1;
    WindowBounds bounds;
    int set_bounds_calls = 0;

    // What the window showed, in order: "log: " and a line's text, "progress: " folders/pages,
    // "running: " 1 or 0, "box: " and a report's text.
    std::vector<std::string> shown;
    std::vector<LogLine> log;          // with their kinds
    std::vector<bool> cursor_history;  // true: busy, false: default
    int pending_event_calls = 0;
    std::function<void()> on_pending_events;  // runs inside ProcessPendingEvents when set
    std::deque<bool> confirm_answers;
    std::vector<std::string> confirm_messages;
    std::vector<std::string> error_reports;

    bool queue_posts = true;
    std::vector<bool> running_history;  // SetRunning's calls
    std::vector<WalkProgress> progress;
    int close_now_calls = 0;
    // Calls of the window's own members from any other thread than the one that made it.
    std::atomic<int> calls_off_window_thread{0};
    std::vector<ProfileOptions> options_shown;
    std::deque<std::optional<ProfileOptions>> options_answers;

  private:
    void CountThread();

    const std::thread::id window_thread_ = std::this_thread::get_id();
    mutable std::mutex posted_mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace velmora::testing
