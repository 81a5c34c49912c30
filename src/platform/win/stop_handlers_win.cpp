// Windows side of stop_request.h: the console's events that ask a run to stop.

#include "platform/stop_request.h"
#include "platform/win/win_state.h"

namespace velmora::platform {
namespace {

BOOL WINAPI RecordConsoleEvent(DWORD event) {
    const StopRequest request = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT
                                    ? StopRequest::kInterrupt
                                    : StopRequest::kTerminate;
    // A second request of the same kind ends the process as usual.
    if (PendingStopRequest() == request) return FALSE;
    RequestStop(request);
    if (request == StopRequest::kTerminate) {
        // The system ends the process when this handler returns from a close, log-off or
        // shut-down event: give the run a moment to remove its temporary file.
        ::Sleep(3000);
    }
    return TRUE;
}

}  // namespace

// Console events come on a thread of their own and never interrupt a blocked write: both
// kinds of program take them the same way.
void InstallStopHandlers(StopOutsideRuns /*outside*/) {
    ::SetConsoleCtrlHandler(RecordConsoleEvent, TRUE);
}

}  // namespace velmora::platform
