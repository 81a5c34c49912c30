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

}  // namespace

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = RecordStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: a second Ctrl+C ends a program stuck in a system call. SA_RESTART: reads
    // and writes carry on; the walk notices the request at its next entry.
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(signal_number, &action, nullptr);
    }
    // Past the file-size limit a write then fails with EFBIG, which the writer reports.
    ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace velmora::platform
