#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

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
    // The target is never made, so following this link finds nothing and the answer has to be
    // false.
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
    // Children are opened through this reader by name, so it must be open before the loop below,
    // and a successful open must leave no error behind.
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
        // Both readers are new for each row, so an error seen below can't be left over from the
        // row before. The same reason must come out whether the folder is opened by its full path
        // or through its parent.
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

// One reader reused from folder to folder, as the walk uses it: folders whose entries fill its
// first buffer, need the larger one, or need many reads of it each give every name once.
TEST(Platform, AReusedReaderGivesEveryEntryOfSmallAndLargeFolders) {
    TempTree tree;
    // The order matters as much as the sizes: the folder of 1 comes straight after the one of
    // 2000, so entries or buffer state left from the large folder would show up as extra names in
    // the small one.
    const std::size_t sizes[] = {3, 2000, 1, 40, 700};
    for (const std::size_t size : sizes) {
        const std::string folder = "f" + std::to_string(size);
        tree.MakeDir(folder);
        // Names are 65 to 68 bytes long here: 60 letters, one to four digits and ".htm". The index
        // makes each one unique within its folder.
        for (std::size_t i = 0; i < size; ++i) {
            // Long names: a few dozen fill a page of records.
            tree.WriteFile(folder + "/" + std::string(60, 'n') + std::to_string(i) + ".htm");
        }
    }
    platform::DirectoryReader root;
    ASSERT_TRUE(root.Open(tree.root()));
    platform::DirectoryReader reader;
    for (const std::size_t size : sizes) {
        const std::string folder = "f" + std::to_string(size);
        ASSERT_EQ(reader.OpenChild(root, folder.c_str()), platform::OpenStatus::kOpened);
        std::vector<std::string> names;
        platform::DirectoryEntry entry;
        while (reader.Next(entry)) {
            // The name is copied into a string of its own because the same entry is filled again
            // by the next read. The two dot entries are left out, as they would spoil the count.
            if (entry.name != "." && entry.name != "..") names.emplace_back(entry.name);
        }
        // Next gives false at the end of a folder and also when reading breaks off, so the loop's
        // end alone doesn't prove that the listing is whole.
        EXPECT_FALSE(reader.failed()) << folder;
        std::sort(names.begin(), names.end());
        // Sorting brings equal names together, so adjacent_find sees any repeat. The count below
        // wouldn't notice one name given twice while another was lost.
        EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << folder;
        EXPECT_EQ(names.size(), size) << folder;
        // Closes the folder before the same reader opens the next one.
        reader.Close();
    }
}

// A folder opened by its path is the parent's entry of that name, and no other. After a swap,
// the entry as read earlier names the folder that went away: POSIX tells by its serial number;
// Windows finds folders by path, where the walk itself would open the new one too.
TEST(Platform, FolderOpenedByPathIsTheEntryItsParentNamed) {
    TempTree tree;
    tree.MakeDir("a");
    tree.MakeDir("b");
    platform::DirectoryReader root;
    ASSERT_TRUE(root.Open(tree.root()));
    const std::optional<platform::DirectoryId> root_id = root.Id();
    std::map<std::string, std::uint64_t> serials;
    platform::DirectoryEntry read;
    while (root.Next(read)) serials[std::string(read.name)] = read.serial;
    const auto entry = [&](const std::string& name) {
        return platform::DirectoryEntry{
            .name = serials.find(name)->first, .type = {}, .serial = serials[name]};
    };
    {
        platform::DirectoryReader a;
        ASSERT_TRUE(a.Open(tree.Path("a")));
        EXPECT_TRUE(a.IsEntryOf(root, root_id, entry("a")));
        EXPECT_FALSE(a.IsEntryOf(root, root_id, entry("b")));
    }  // Windows renames no folder that is open

    std::filesystem::rename(tree.Path("a"), tree.Path("old-a"));
    std::filesystem::rename(tree.Path("b"), tree.Path("a"));
    platform::DirectoryReader swapped;
    ASSERT_TRUE(swapped.Open(tree.Path("a")));
#if defined(_WIN32)
    EXPECT_TRUE(swapped.IsEntryOf(root, root_id, entry("a")));
#else
    EXPECT_FALSE(swapped.IsEntryOf(root, root_id, entry("a")));
#endif
}

TEST(Platform, ExecutablePathNamesThisTestProgram) {
    const std::string path = platform::ExecutablePath();
    // stem() drops the extension, so the check also holds where programs end in ".exe". The text
    // must match the name of the test program's build target.
    EXPECT_EQ(std::filesystem::path(path).stem(), "velmora_platform_test");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST(Platform, FileModificationTimeIsUtcSecondsWithLinksFollowedAsTheReaderGivesThem) {
    TempTree tree;
    tree.WriteFile("file.txt");
    std::vector<const char*> names = {"file.txt"};
    if (testing::SystemMakesLinks()) {  // Wine makes none: the file alone still counts there
        tree.MakeSymlink("link", "file.txt");
        names.push_back("link");
    }
    constexpr std::int64_t kStamp = 1'614'834'367;  // 2021-03-04 05:06:07 UTC
    // Set on the file and not on the link, whose own time is that of this run. The link can
    // therefore give kStamp only if it is followed.
    tree.SetModificationTime("file.txt", kStamp);
    platform::DirectoryReader folder;
    ASSERT_TRUE(folder.Open(tree.root()));
    for (const char* name : names) {
        // An empty optional never equals a number, so a failed query fails here too.
        EXPECT_EQ(platform::FileModificationTime(tree.Path(name)), kStamp) << name;
        EXPECT_EQ(folder.ModificationTime(name), kStamp) << name;
    }
    EXPECT_FALSE(platform::FileModificationTime(tree.Path("missing")).has_value());
}

#if !defined(_WIN32)  // POSIX only: the zone comes from TZ; Windows asks its own settings
// Central European time while it lives, so that local time differs from UTC and has a summer
// time whatever zone the machine is in.
class ScopedCentralEuropeanTime {
  public:
    // The old value is copied into a string before setenv, which may invalidate the pointer getenv
    // gave. tzset then makes the C library read the new TZ. The variable belongs to the whole
    // process, so no other thread should use local time meanwhile.
    ScopedCentralEuropeanTime() {
        if (const char* zone = std::getenv("TZ")) old_ = zone;
        ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        ::tzset();
    }
    ~ScopedCentralEuropeanTime() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    // A copy would put the old zone back a second time, perhaps while another object still needs
    // its own.
    ScopedCentralEuropeanTime(const ScopedCentralEuropeanTime&) = delete;
    ScopedCentralEuropeanTime& operator=(const ScopedCentralEuropeanTime&) = delete;

  private:
    // Empty when TZ was not set at all, which differs from TZ set to an empty text; the destructor
    // then removes the variable.
    std::optional<std::string> old_;
};

TEST(Platform, LocalCalendarTimeAppliesTheZoneAndItsSummerTime) {
    // Must stand before the first conversion and live until the last one.
    const ScopedCentralEuropeanTime zone;
    const struct {
        std::int64_t seconds;
        int month, hour;
    } rows[] = {
        {1'609'736'767, 1, 6},  // 2021-01-04 05:06:07 UTC: winter, UTC+1
        {1'625'375'167, 7, 7},  // 2021-07-04 05:06:07 UTC: summer, UTC+2
    };
    for (const auto& row : rows) {
        const std::optional<platform::LocalTime> local = platform::LocalCalendarTime(row.seconds);
        ASSERT_TRUE(local.has_value()) << row.seconds;
        EXPECT_EQ(local->year, 2021);
        EXPECT_EQ(local->month, row.month);
        EXPECT_EQ(local->day, 4);
        EXPECT_EQ(local->hour, row.hour);
        EXPECT_EQ(local->minute, 6);
        EXPECT_EQ(local->second, 7);
    }
}
#endif

// Goes there and back: mktime turns local clock fields into seconds, and LocalCalendarTime must
// return the same fields. That holds in whatever zone the machine is set to, so no zone is forced
// here.
TEST(Platform, LocalCalendarTimeIsTheSystemsOwnClockTime) {
    // Winter and summer dates: the zone's summer time applies where it has one.
    for (const int month : {1, 7}) {
        struct tm when {};
        // tm counts years from 1900 and months from 0: 2021 is stored as 121 and July as 6.
        when.tm_year = 2021 - 1900;
        when.tm_mon = month - 1;
        when.tm_mday = 4;
        when.tm_hour = 5;
        when.tm_min = 6;
        when.tm_sec = 7;
        // -1 lets mktime find out whether summer time applies. A fixed 0 would move the July row
        // by an hour in a zone that has it.
        when.tm_isdst = -1;
        const std::optional<platform::LocalTime> local =
            platform::LocalCalendarTime(static_cast<std::int64_t>(std::mktime(&when)));
        ASSERT_TRUE(local.has_value()) << month;
        EXPECT_EQ(local->year, 2021);
        EXPECT_EQ(local->month, month);
        EXPECT_EQ(local->day, 4);
        EXPECT_EQ(local->hour, 5);
        EXPECT_EQ(local->minute, 6);
        EXPECT_EQ(local->second, 7);
    }
}

}  // namespace
}  // namespace velmora
