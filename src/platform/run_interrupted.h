#pragma once

#include <stdexcept>

#include "platform/stop_request.h"

namespace velmora {

// A run ended early because the program was asked to stop (Ctrl+C, SIGTERM, SIGHUP, the end
// of the session). Thrown only before any list file gets its new content, so the old files
// are always left as they were. what(): "Работа прервана: файл списка не изменён."
class RunInterrupted : public std::runtime_error {
  public:
    explicit RunInterrupted(platform::StopRequest request);
    platform::StopRequest request() const { return request_; }

  private:
    platform::StopRequest request_;
};

// Throws RunInterrupted when a stop was requested; costs one atomic read otherwise.
inline void ThrowIfStopRequested() {
    const platform::StopRequest request = platform::PendingStopRequest();
    if (request != platform::StopRequest::kNone) throw RunInterrupted(request);
}

}  // namespace velmora
