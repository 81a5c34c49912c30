#include "app/progress_pace.h"

namespace velmora {

bool ProgressPace::Due(Clock::time_point now) {
    if (now - last_ < kInterval) return false;
    last_ = now;
    return true;
}

}  // namespace velmora
