// POSIX (Linux) side of stop_request.h: the signals that ask a run to stop.

#include <signal.h>

#include <initializer_list>

#include "platform/stop_request.h"

namespace velmora::platform {
namespace {

StopRequest RequestForSignal(int signal_number) {
    switch (signal_number) {
        case SIGINT:
            return StopRequest::kInterrupt;
        case SIGHUP:
            return StopRequest::kHangUp;
        default:
            return StopRequest::kTerminate;
    }
}

extern "C" void RecordStopSignal(int signal_number) {
    RequestStop(RequestForSignal(signal_number));
}

// Outside a run nothing needs cleaning up: the signal does what it does without a handler.
extern "C" void RecordOrEndStopSignal(int signal_number) {
    if (StoppableRunInProgress()) {
        RequestStop(RequestForSignal(signal_number));
        return;
    }
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(signal_number, &default_action, nullptr);
    ::raise(signal_number);
}

}  // namespace

void InstallStopHandlers(StopOutsideRuns outside) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: a second Ctrl+C ends a program stuck in a system call.
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    if (outside == StopOutsideRuns::kEnd) {
        // A write blocked on a full pipe returns EINTR, so the run sees the request at once.
        action.sa_handler = RecordOrEndStopSignal;
    } else {
        // Reads and writes carry on; the walk notices the request at its next entry, the
        // window at its next look.
        action.sa_handler = RecordStopSignal;
        action.sa_flags |= static_cast<int>(SA_RESTART);
    }
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(signal_number, &action, nullptr);
    }
    // Past the file-size limit a write then fails with EFBIG, which the writer reports.
    ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace velmora::platform
