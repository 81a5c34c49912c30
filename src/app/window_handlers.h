#pragma once

#include <chrono>
#include <functional>

#include "app/main_view.h"

namespace velmora {

// What both windows do around the logic's handlers. A handler may let pending events run (a
// run does), so the window can be asked to close while one runs; the close then waits until the
// outermost handler has returned, because closing saves the settings and ends the logic the
// handler is still using.
class HandlerGate {
  public:
    // Runs `handler` through RunHandler. True when a close waited for it and the outermost
    // handler has now returned: the window closes, posted so that the click that ran the
    // handler is done first.
    bool Run(MainView& view, const std::function<void()>& handler);
    // The window is asked to close: true when it may close now; false while a handler runs, and
    // Run says when.
    bool MayCloseNow();
    // The desktop session ends, and the program may be ended as soon as the window has
    // answered. Records a stop request (StopRequest::kTerminate), so that a running walk stops
    // at its next entry without writing its list, and runs `save` (the saving of a close)
    // through RunHandler at once, even while a handler runs. Then as MayCloseNow: true when
    // the window may close now, else Run says when.
    bool EndSession(MainView& view, const std::function<void()>& save);

  private:
    int depth_ = 0;
    bool close_pending_ = false;
};

// How often a long handler lets the window's pending events run: the walk offers after every
// entry, and the event loop is not asked more than once in 15 ms.
class EventPace {
  public:
    bool Due() const { return std::chrono::steady_clock::now() - last_run_ >= kInterval; }
    // The pending events have just run.
    void Ran() { last_run_ = std::chrono::steady_clock::now(); }

  private:
    static constexpr std::chrono::milliseconds kInterval{15};
    std::chrono::steady_clock::time_point last_run_{};
};

}  // namespace velmora
