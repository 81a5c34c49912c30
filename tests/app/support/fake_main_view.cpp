#include "app/support/fake_main_view.h"

#include <cstddef>
#include <string>
#include <utility>

namespace velmora::testing {

std::string FakeMainView::FieldText(Field field) const {
    auto it = fields.find(field);
    return it == fields.end() ? std::string() : it->second;
}

void FakeMainView::SetFieldText(Field field, const std::string& text) {
    CountThread();
    fields[field] = text;
}

void FakeMainView::SetPartText(const std::string& text) {
    part_text = text;
    part_index = -1;
}

void FakeMainView::SetPartItems(const std::vector<std::string>& items) {
    part_items = items;
    part_index = -1;
}

void FakeMainView::SetPartIndex(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < part_items.size()) {
        part_index = index;
        part_text = part_items[static_cast<std::size_t>(index)];
    } else {
        part_index = -1;
        part_text.clear();
    }
}

void FakeMainView::SetBounds(const WindowBounds& new_bounds) {
    bounds = new_bounds;
    ++set_bounds_calls;
}

void FakeMainView::ProcessPendingEvents() {
    ++pending_event_calls;
    if (on_pending_events) on_pending_events();
}

bool FakeMainView::ConfirmWarning(const std::string& message) {
    confirm_messages.push_back(message);
    if (confirm_answers.empty()) return false;
    const bool answer = confirm_answers.front();
    confirm_answers.pop_front();
    return answer;
}

void FakeMainView::AddLogLine(const LogLine& line) {
    CountThread();
    log.push_back(line);
    shown.push_back("log: " + line.text);
}

void FakeMainView::SetBusyCursor(bool busy) {
    CountThread();
    cursor_history.push_back(busy);
}

void FakeMainView::ShowErrorReport(const std::string& message) {
    CountThread();
    error_reports.push_back(message);
    shown.push_back("box: " + message);
}

void FakeMainView::SetRunning(bool running) {
    CountThread();
    running_history.push_back(running);
    shown.push_back(running ? "running: 1" : "running: 0");
}

void FakeMainView::ShowProgress(const WalkProgress& walked) {
    CountThread();
    progress.push_back(walked);
    shown.push_back("progress: " + std::to_string(walked.folders_read) + "/" +
                    std::to_string(walked.pages_found));
}

void FakeMainView::CloseNow() {
    CountThread();
    ++close_now_calls;
}

void FakeMainView::PostToWindow(std::function<void()> task) {
    if (!queue_posts) {
        task();
        return;
    }
    {
        const std::lock_guard lock(posted_mutex_);
        queue_.push_back(std::move(task));
    }
    posted_.notify_all();
}

bool FakeMainView::RunPostedUntil(const std::function<bool()>& done,
                                  std::chrono::milliseconds patience) {
    while (!done()) {
        std::function<void()> task;
        {
            std::unique_lock lock(posted_mutex_);
            if (!posted_.wait_for(lock, patience, [this] { return !queue_.empty(); })) return false;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
    return true;
}

std::size_t FakeMainView::PostedWaiting() const {
    const std::lock_guard lock(posted_mutex_);
    return queue_.size();
}

void FakeMainView::CountThread() {
    if (std::this_thread::get_id() != window_thread_) ++calls_off_window_thread;
}

std::optional<ProfileOptions> FakeMainView::EditOptions(const ProfileOptions& current) {
    options_shown.push_back(current);
    if (options_answers.empty()) return std::nullopt;
    std::optional<ProfileOptions> answer = options_answers.front();
    options_answers.pop_front();
    return answer;
}

}  // namespace velmora::testing
