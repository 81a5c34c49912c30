// Windows side of MaxOpenDirectories and UsableProcessors (queries.h).

#include <algorithm>
#include <thread>

#include "platform/queries.h"

namespace velmora::platform {

std::size_t MaxOpenDirectories() {
    // Find handles cost memory only; the same bound as elsewhere keeps that small.
    return 1024;
}

std::size_t UsableProcessors() { return std::max(1U, std::thread::hardware_concurrency()); }

}  // namespace velmora::platform
