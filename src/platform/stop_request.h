#pragma once

// Requests from outside (signals, console events, the end of a session) to stop a run.

namespace velmora::platform {

// Why the program was asked to stop: Ctrl+C (SIGINT), a closed terminal (SIGHUP), or a request
// to end (SIGTERM; on Windows the console's close, log-off or shut-down events; a session end).
// kWindow is the window's own Stop: it ends the run, never the program.
enum class StopRequest { kNone, kInterrupt, kHangUp, kTerminate, kWindow };

// What a request does while no StoppableRun lives.
enum class StopOutsideRuns {
    kRecord,  // recorded all the same: a window polls for it and closes in its own time
    kEnd,     // ends the program at once with the platform's default action (128 + N in a
              // shell): a program with nothing to clean up then must not wait for anything
};

// Turns the requests above into a recorded StopRequest instead of the process's end, so a run
// can stop cleanly; a second request of the same kind ends the process as usual. With kEnd, a
// request also interrupts a blocked read or write (EINTR on POSIX), so a run stuck on a full
// pipe notices it, and outside a StoppableRun it ends the program. Also makes the file-size
// limit a write error ("File too large") instead of a silent end (SIGXFSZ ignored). Call
// once, early in main().
void InstallStopHandlers(StopOutsideRuns outside = StopOutsideRuns::kRecord);

// Marks, while it lives, a run that stops cleanly when asked (it looks at PendingStopRequest
// and leaves the old list as it was): the handlers then only record the request. Not nested.
class StoppableRun {
  public:
    StoppableRun() noexcept;
    ~StoppableRun();
    StoppableRun(const StoppableRun&) = delete;
    StoppableRun& operator=(const StoppableRun&) = delete;
};

// True while a StoppableRun lives. Safe in a signal handler.
bool StoppableRunInProgress() noexcept;

// The first request recorded since the start (or the last ClearStopRequest); cheap enough to
// ask for every directory entry. Safe to call from any thread.
StopRequest PendingStopRequest() noexcept;

// Records a request as the handlers do (a window's session end uses it; so do tests). The first
// request wins, except that a request to end the program replaces a window's stop: the program
// must still end when the run it stops was stopped already. Safe in a signal handler.
void RequestStop(StopRequest request) noexcept;

// Whether the program was asked to end: a recorded request other than a window's stop.
bool ProgramEndRequested() noexcept;

// Forgets a recorded request.
void ClearStopRequest() noexcept;

// Forgets a window's stop, once its run has ended; a request to end the program stays.
void ClearWindowStop() noexcept;

// The exit status a shell expects after the request (128 + the signal's number: 130, 129, 143;
// 0 for kNone and kWindow), on every platform.
int StopExitStatus(StopRequest request);

}  // namespace velmora::platform
