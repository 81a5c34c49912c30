// The recorded stop request of stop_request.h, the same on every platform: one lock-free atomic,
// so that a signal handler (or Windows' console-control thread) may set it.

#include "platform/stop_request.h"

#include <atomic>

namespace velmora::platform {
namespace {

std::atomic<StopRequest> pending_request{StopRequest::kNone};
static_assert(std::atomic<StopRequest>::is_always_lock_free);
std::atomic<bool> stoppable_run{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

StoppableRun::StoppableRun() noexcept { stoppable_run.store(true); }

StoppableRun::~StoppableRun() { stoppable_run.store(false); }

bool StoppableRunInProgress() noexcept { return stoppable_run.load(); }

StopRequest PendingStopRequest() noexcept {
    return pending_request.load(std::memory_order_relaxed);
}

void RequestStop(StopRequest request) noexcept {
    StopRequest current = pending_request.load(std::memory_order_relaxed);
    for (;;) {
        const bool replaceable =
            current == StopRequest::kNone ||
            (current == StopRequest::kWindow && request != StopRequest::kWindow);
        if (!replaceable) return;
        if (pending_request.compare_exchange_weak(current, request, std::memory_order_relaxed)) {
            return;
        }
    }
}

bool ProgramEndRequested() noexcept {
    const StopRequest request = PendingStopRequest();
    return request != StopRequest::kNone && request != StopRequest::kWindow;
}

void ClearStopRequest() noexcept { pending_request.store(StopRequest::kNone); }

void ClearWindowStop() noexcept {
    StopRequest window = StopRequest::kWindow;
    pending_request.compare_exchange_strong(window, StopRequest::kNone);
}

int StopExitStatus(StopRequest request) {
    // 128 + the signal's number (SIGINT 2, SIGHUP 1, SIGTERM 15, the same on every POSIX
    // system), as a shell gives; on Windows too, so scripts see the same statuses everywhere.
    switch (request) {
        case StopRequest::kInterrupt:
            return 130;
        case StopRequest::kHangUp:
            return 129;
        case StopRequest::kTerminate:
            return 143;
        case StopRequest::kNone:
        case StopRequest::kWindow:
            break;
    }
    return 0;
}

}  // namespace velmora::platform
