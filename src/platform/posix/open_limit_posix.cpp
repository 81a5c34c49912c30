// POSIX (Linux) side of MaxOpenDirectories (queries.h): the walk's share of the descriptors, and
// UsableProcessors.

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <thread>

#include "platform/queries.h"

namespace velmora::platform {
namespace {

// Descriptors left for everything else the program may open while a walk holds its folders.
constexpr rlim_t kDescriptorMargin = 64;

}  // namespace

std::size_t MaxOpenDirectories() {
    // Each open folder also holds a touched page of its read buffer: this bounds the memory too.
    constexpr rlim_t kMost = 1024;
    struct rlimit limit {};
    rlim_t usable = 1024;  // the usual default, when the limit cannot be read
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        usable = limit.rlim_cur == RLIM_INFINITY ? kMost + kDescriptorMargin : limit.rlim_cur;
    }
    usable = usable > kDescriptorMargin ? std::min(usable - kDescriptorMargin, kMost) : 0;
    return std::max<std::size_t>(static_cast<std::size_t>(usable), 16);
}

std::size_t UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof(set), &set) == 0) {
        return std::max<std::size_t>(static_cast<std::size_t>(CPU_COUNT(&set)), 1);
    }
    return std::max(1U, std::thread::hardware_concurrency());
}

}  // namespace velmora::platform
