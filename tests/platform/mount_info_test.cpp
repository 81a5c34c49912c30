#include "platform/posix/mount_info.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::platform {
namespace {

// As Linux writes it: optional fields (shared:N) before the "-", a mount point with an escaped
// space, and two mounts (a bind mount) of one device.
constexpr std::string_view kMountInfo =
    "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw,discard\n"
    "23 22 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
    "24 22 0:33 / /tmp rw,nosuid,nodev - tmpfs tmpfs rw,size=8192k\n"
    "25 22 8:17 / /srv/my\\040site rw,relatime shared:3 master:2 - ext4 /dev/sdb1 "
    "rw,noauto_da_alloc\n"
    "26 22 8:18 / /data rw,relatime - ext4 /dev/sdb2 rw,data=writeback\n"
    "27 22 8:33 / /home rw,relatime - xfs /dev/sdc1 rw,attr2,inode64\n"
    "28 22 8:34 / /old rw,relatime - ext3 /dev/sdc2 rw,data=ordered\n"
    "29 22 8:35 / /journal rw,relatime - ext4 /dev/sdc3 rw,data=journal\n"
    "30 22 254:1 /var/www /www rw,relatime shared:1 - ext4 /dev/vda1 rw,discard\n";

TEST(MountInfoTest, TheDevicesFileSystemDecidesWhetherReplacingIsOrdered) {
    const struct {
        unsigned major, minor;
        const char* type;
        bool ordered;
    } cases[] = {
        {254, 1, "ext4", true},   // default ext4
        {8, 17, "ext4", false},   // noauto_da_alloc
        {8, 18, "ext4", false},   // data=writeback
        {8, 33, "xfs", false},    // no such promise
        {8, 34, "ext3", true},    // data=ordered named
        {8, 35, "ext4", true},    // data=journal
        {0, 33, "tmpfs", false},  // nothing survives a crash anyway; no promise either
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type + std::string(" ") + std::to_string(c.major) + ":" +
                     std::to_string(c.minor));
        const auto file_system = FindMountedFileSystem(kMountInfo, c.major, c.minor);
        ASSERT_TRUE(file_system);
        EXPECT_EQ(file_system->type, c.type);
        EXPECT_EQ(OrdersReplacingRename(*file_system), c.ordered);
    }
}

TEST(MountInfoTest, UnknownDevicesAndBrokenLinesGiveNoAnswer) {
    EXPECT_FALSE(FindMountedFileSystem(kMountInfo, 254, 2));
    EXPECT_FALSE(FindMountedFileSystem(kMountInfo, 25, 41));  // not "2541" or "254:1" run together
    EXPECT_FALSE(FindMountedFileSystem("", 254, 1));
    // No "-" separator, or nothing after it.
    EXPECT_FALSE(FindMountedFileSystem("22 1 254:1 / / rw,relatime ext4 /dev/vda1 rw\n", 254, 1));
    EXPECT_FALSE(FindMountedFileSystem("22 1 254:1 / / rw,relatime shared:1 - ext4", 254, 1));
    // An option that only contains a refusing one's name still counts as absent.
    EXPECT_TRUE(OrdersReplacingRename({"ext4", "rw,xnoauto_da_alloc,data=writebackx"}));
}

}  // namespace
}  // namespace velmora::platform
