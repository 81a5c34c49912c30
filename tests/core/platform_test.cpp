#include "core/platform.h"

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/temp_tree.h"

namespace velmora {
namespace {

using testing::TempTree;

TEST(Platform, DirectoryExistsFollowsLinksAndRejectsFiles) {
    VELMORA_SKIP_WITHOUT_LINKS();
    TempTree tree;
    tree.MakeDir("folder");
    tree.WriteFile("file.txt");
    tree.MakeSymlink("link", "folder");
    tree.MakeSymlink("dangling", "nowhere");
    EXPECT_TRUE(platform::DirectoryExists(tree.Path("folder")));
    EXPECT_TRUE(platform::DirectoryExists(tree.Path("folder/")));
    EXPECT_TRUE(platform::DirectoryExists(tree.Path("link/")));
    EXPECT_FALSE(platform::DirectoryExists(tree.Path("file.txt")));
    EXPECT_FALSE(platform::DirectoryExists(tree.Path("file.txt/")));
    EXPECT_FALSE(platform::DirectoryExists(tree.Path("dangling/")));
    EXPECT_FALSE(platform::DirectoryExists(tree.Path("missing/")));
    EXPECT_FALSE(platform::DirectoryExists(""));
}

TEST(Platform, ExecutablePathNamesThisTestProgram) {
    const std::string path = platform::ExecutablePath();
    EXPECT_EQ(std::filesystem::path(path).stem(), "velmora_core_test");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST(Platform, FileModificationTimeIsLocalTimeWithLinksFollowed) {
    VELMORA_SKIP_WITHOUT_LINKS();
    TempTree tree;
    tree.WriteFile("file.txt");
    tree.MakeSymlink("link", "file.txt");
    struct tm when {};
    when.tm_year = 2021 - 1900;
    when.tm_mon = 2;  // March
    when.tm_mday = 4;
    when.tm_hour = 5;
    when.tm_min = 6;
    when.tm_sec = 7;
    when.tm_isdst = -1;
    const auto stamp = std::chrono::system_clock::from_time_t(mktime(&when));
    std::filesystem::last_write_time(tree.Path("file.txt"),
                                     std::filesystem::file_time_type::clock::from_sys(stamp));
    for (const char* name : {"file.txt", "link"}) {
        const std::optional<platform::LocalTime> time =
            platform::FileModificationTime(tree.Path(name));
        ASSERT_TRUE(time.has_value()) << name;
        EXPECT_EQ(time->year, 2021);
        EXPECT_EQ(time->month, 3);
        EXPECT_EQ(time->day, 4);
        EXPECT_EQ(time->hour, 5);
        EXPECT_EQ(time->minute, 6);
        EXPECT_EQ(time->second, 7);
    }
    EXPECT_FALSE(platform::FileModificationTime(tree.Path("missing")).has_value());
}

}  // namespace
}  // namespace velmora
