#pragma once

#include <chrono>

namespace velmora {

// How often a run shows how far it has got: about ten times a second, so that a walk of
// 800,000 pages does not flood the window's queue.
class ProgressPace {
  public:
    static constexpr std::chrono::milliseconds kInterval{100};
    using Clock = std::chrono::steady_clock;

    explicit ProgressPace(Clock::time_point start = Clock::now()) : last_(start) {}
    // True, and counts as shown, when kInterval has passed since the last time shown.
    bool Due(Clock::time_point now = Clock::now());

  private:
    Clock::time_point last_;
};

}  // namespace velmora
