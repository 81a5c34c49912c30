#pragma once

// What Linux says in /proc/self/mountinfo about the file system a folder lies on.

#include <optional>
#include <string>
#include <string_view>

namespace velmora::platform {

struct MountedFileSystem {
    std::string type;           // "ext4", "xfs", ...
    std::string super_options;  // the file system's own options: "rw,noauto_da_alloc,..."
};

// The file system of device major:minor as a line of `mountinfo` (the text of
// /proc/self/mountinfo) describes it; nullopt when no line names that device.
std::optional<MountedFileSystem> FindMountedFileSystem(std::string_view mountinfo, unsigned major,
                                                       unsigned minor);

// True when the file system writes the data of a file that replaces another by rename before
// the rename itself reaches the disk, so that after a crash the name holds the old file or the
// whole new one without the new file having been flushed: ext3 and ext4 with auto_da_alloc in
// data=ordered or data=journal mode, their defaults (see the kernel's ext4 documentation).
bool OrdersReplacingRename(const MountedFileSystem& file_system);

}  // namespace velmora::platform
