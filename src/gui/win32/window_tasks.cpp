#include "gui/win32/window_tasks.h"

#include <utility>

namespace velmora::win32 {

void WindowTasks::SetWindow(HWND window) {
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard lock(mutex_);
        window_ = window;
        message_posted_ = false;
        if (window == nullptr) dropped.swap(queue_);
    }
    // The dropped tasks' captures are released outside the lock.
}

void WindowTasks::Post(std::function<void()> task) {
    const std::lock_guard lock(mutex_);
    if (window_ == nullptr) return;
    queue_.push_back(std::move(task));
    // One message for any number of tasks keeps the thread's message queue short; a post that
    // failed (the queue full) is tried again with the next task.
    if (!message_posted_) message_posted_ = PostMessageW(window_, kMessage, 0, 0) != FALSE;
}

void WindowTasks::RunQueued() {
    for (;;) {
        std::function<void()> task;
        {
            const std::lock_guard lock(mutex_);
            if (queue_.empty()) {
                message_posted_ = false;
                return;
            }
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            task();
        } catch (...) {
            // The rest still runs, after the window has shown this task's error.
            const std::lock_guard lock(mutex_);
            message_posted_ = window_ != nullptr && PostMessageW(window_, kMessage, 0, 0) != FALSE;
            throw;
        }
    }
}

}  // namespace velmora::win32
