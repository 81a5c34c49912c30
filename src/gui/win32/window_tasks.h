#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

namespace velmora::win32 {

// Tasks handed to the window's thread from any thread, run there in the order posted: a queue
// under a mutex, and one private message posted to the window while the queue is not empty.
class WindowTasks {
  public:
    // The private message that tells the window to run its tasks.
    static constexpr UINT kMessage = WM_APP + 31;

    // Tasks are run for `window` from now on; nullptr drops the queue and every later post
    // (the window is gone).
    void SetWindow(HWND window);
    // Queues `task`; callable from any thread. Dropped when there is no window.
    void Post(std::function<void()> task);
    // Runs the queued tasks in order, one at a time, until the queue is empty; on the window's
    // thread, when kMessage arrives. A task that lets messages run (a box) may run the next
    // ones inside it: they still come one after another.
    void RunQueued();

  private:
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    HWND window_ = nullptr;
    bool message_posted_ = false;
};

}  // namespace velmora::win32
