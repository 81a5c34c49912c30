#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/directory.h"
#include "platform/queries.h"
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

TEST(Platform, ADirectoryThatCannotBeOpenedTellsTheSystemsReason) {
    testing::TempTree tree;
    tree.WriteFile("file.txt");
    tree.MakeDir("folder");
    platform::DirectoryReader parent;
    ASSERT_TRUE(parent.Open(tree.root()));
    EXPECT_FALSE(parent.error());
    const struct {
        const char* name;
        std::errc reason;
    } rows[] = {
        {"missing", std::errc::no_such_file_or_directory},
        {"file.txt", std::errc::not_a_directory},
    };
    for (const auto& row : rows) {
        platform::DirectoryReader by_path;
        EXPECT_FALSE(by_path.Open(tree.Path(row.name))) << row.name;
        platform::DirectoryReader child;
        EXPECT_NE(child.OpenChild(parent, row.name), platform::OpenStatus::kOpened) << row.name;
#if defined(_WIN32)
        // Windows names a file opened as a folder "invalid name" or "not found", by version.
        if (row.reason == std::errc::not_a_directory) {
            EXPECT_TRUE(by_path.error()) << row.name;
            EXPECT_TRUE(child.error()) << row.name;
            continue;
        }
#endif
        EXPECT_EQ(by_path.error(), row.reason) << row.name << ": " << by_path.error().message();
        EXPECT_EQ(child.error(), row.reason) << row.name << ": " << child.error().message();
    }
    platform::DirectoryReader folder;
    EXPECT_EQ(folder.OpenChild(parent, "folder"), platform::OpenStatus::kOpened);
}

TEST(Platform, ExecutablePathNamesThisTestProgram) {
    const std::string path = platform::ExecutablePath();
    EXPECT_EQ(std::filesystem::path(path).stem(), "velmora_platform_test");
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
