// POSIX side of ReplacingRenameKeepsData (new_file.h): Linux says in /proc/self/mountinfo which
// file system a folder lies on and how it is mounted; other systems are not asked.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/new_file.h"
#include "platform/posix/posix_state.h"

#if defined(__linux__)
#include <sys/sysmacros.h>

#include "platform/posix/mount_info.h"
#endif

namespace velmora::platform {

#if defined(__linux__)
namespace {

// A machine with a few thousand mounts has a few hundred kilobytes here; more than the cap is
// no answer.
std::optional<std::string> ReadMountInfo() {
    constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const OwnedDescriptor owned(fd);
    return ReadToEnd(fd, 16 * 1024, kMaxBytes);  // /proc files tell no size
}

}  // namespace

bool ReplacingRenameKeepsData(const Directory& folder, const std::string& name) {
    struct stat target {};
    if (::fstatat(DescriptorOf(folder), name.c_str(), &target, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(target.st_mode)) {
        return false;  // nothing is replaced: a new name is not ordered after the data
    }
    const std::optional<std::string> mountinfo = ReadMountInfo();
    if (!mountinfo) return false;
    const std::optional<MountedFileSystem> file_system =
        FindMountedFileSystem(*mountinfo, major(target.st_dev), minor(target.st_dev));
    return file_system && OrdersReplacingRename(*file_system);
}

#else

bool ReplacingRenameKeepsData(const Directory& /*folder*/, const std::string& /*name*/) {
    return false;
}

#endif

}  // namespace velmora::platform
