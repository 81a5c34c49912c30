// Windows side of MaxOpenDirectories (queries.h).

#include "platform/queries.h"

namespace velmora::platform {

std::size_t MaxOpenDirectories() {
    // Find handles cost memory only; the same bound as elsewhere keeps that small.
    return 1024;
}

}  // namespace velmora::platform
