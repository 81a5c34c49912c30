#pragma once

#include "run/log_line.h"
#include "run/page_search.h"

namespace velmora {

// What the run command tells whoever drives it: the window, velmora-list or a test. Each
// driver decides what the events mean to it (a busy cursor, a progress line, nothing).
class RunReporter {
  public:
    virtual ~RunReporter() = default;

    // One line of the run's log, in the order the run reports them.
    virtual void AddLogLine(const LogLine& line) = 0;
    // The checks have passed and the walk is about to begin (after the "..." line).
    virtual void WalkStarted() {}
    // After every directory entry the walk reads, with how far it has got: it must cost nearly
    // nothing when there is nothing to do. An exception thrown here ends the run.
    virtual void Progress(const WalkProgress& /*progress*/) {}
    // Once after WalkStarted, when the walk and the lines reporting it are over, on every way
    // out of the run: also while an exception unwinds, so it must not throw.
    virtual void WalkEnded() noexcept {}
};

}  // namespace velmora
