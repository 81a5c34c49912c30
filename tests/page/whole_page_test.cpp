#include "page/whole_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "platform/directory.h"
#include "support/temp_tree.h"

namespace velmora::page {
namespace {

using testing::TempTree;

std::unique_ptr<platform::KeptFolder> KeepRoot(const TempTree& tree) {
    platform::DirectoryReader reader;
    EXPECT_TRUE(reader.Open(tree.root()));
    return reader.Keep();
}

// A page's length around the bound of 64 bytes, as read through the kept folder and by path.
TEST(WholePageReader, ReadsUpToTheBoundAndNamesTheSizeOfALargerPage) {
    constexpr std::size_t kBound = 64;
    struct Case {
        std::size_t length;
        WholePageStatus status;
    };
    const Case cases[] = {
        {0, WholePageStatus::kRead},
        {1, WholePageStatus::kRead},
        {kBound - 1, WholePageStatus::kRead},
        {kBound, WholePageStatus::kRead},
        {kBound + 1, WholePageStatus::kTooLarge},
        {10 * kBound, WholePageStatus::kTooLarge},
    };
    TempTree tree;
    for (const Case& c : cases) {
        std::string content;
        for (std::size_t i = 0; i < c.length; ++i) content += static_cast<char>('a' + i % 26);
        tree.WriteFile("page.htm", content);
        const std::unique_ptr<platform::KeptFolder> folder = KeepRoot(tree);
        ASSERT_NE(folder, nullptr);
        const platform::KeptFolder* const bases[] = {folder.get(), nullptr};
        for (const platform::KeptFolder* base : bases) {
            WholePageReader reader(kBound);
            ASSERT_EQ(reader.Read(base, "page.htm", tree.Path("page.htm")), c.status)
                << c.length << (base ? " in its folder" : " by path");
            if (c.status == WholePageStatus::kRead) {
                EXPECT_EQ(reader.bytes(), content) << c.length;
            } else {
                EXPECT_EQ(reader.size(), c.length);
                EXPECT_TRUE(reader.bytes().empty());
            }
        }
    }
}

// One reader serves page after page: a short page after a long one is not padded with the
// long one's bytes, and a page past the bound leaves nothing of the one before.
TEST(WholePageReader, KeepsNothingOfTheLastPage) {
    TempTree tree;
    const std::string long_page(3 * 1024 * 1024, 'x');
    tree.WriteFile("long.htm", long_page);
    tree.WriteFile("short.htm", "<a href=b.htm>");
    tree.WriteFile("huge.htm", std::string(5 * 1024 * 1024, 'y'));
    WholePageReader reader(4 * 1024 * 1024);
    ASSERT_EQ(reader.Read(nullptr, nullptr, tree.Path("long.htm")), WholePageStatus::kRead);
    EXPECT_EQ(reader.bytes().size(), long_page.size());
    EXPECT_EQ(reader.bytes().find_first_not_of('x'), std::string_view::npos);
    ASSERT_EQ(reader.Read(nullptr, nullptr, tree.Path("short.htm")), WholePageStatus::kRead);
    EXPECT_EQ(reader.bytes(), "<a href=b.htm>");
    ASSERT_EQ(reader.Read(nullptr, nullptr, tree.Path("huge.htm")), WholePageStatus::kTooLarge);
    EXPECT_EQ(reader.size(), 5u * 1024 * 1024);
    EXPECT_TRUE(reader.bytes().empty());
}

TEST(WholePageReader, GivesTheSystemsReasonForMissingFilesAndFolders) {
    TempTree tree;
    tree.MakeDir("folder.htm");
    const std::unique_ptr<platform::KeptFolder> folder = KeepRoot(tree);
    for (const char* name : {"gone.htm", "folder.htm"}) {
        WholePageReader reader;
        EXPECT_EQ(reader.Read(folder.get(), name, tree.Path(name)), WholePageStatus::kFailed)
            << name;
        EXPECT_TRUE(reader.error()) << name;
        EXPECT_FALSE(reader.error().message().empty()) << name;
        WholePageReader by_path;
        EXPECT_EQ(by_path.Read(nullptr, nullptr, tree.Path(name)), WholePageStatus::kFailed)
            << name;
    }
}

TEST(ReadPageAnchors, GivesThePagesIdsOrNothingForAPageNotRead) {
    TempTree tree;
    // windows-1251, as the page declares: the id is given in UTF-8.
    tree.WriteFile("page.htm",
                   "<meta charset=windows-1251><h2 id=\"\xD7\xE0\xF1\xF2\xFC\">x</h2>"
                   "<a name=end></a><template><p id=hidden></template>");
    tree.WriteFile("large.htm", std::string(200, ' ') + "<p id=a>");
    WholePageReader reader(100);
    EXPECT_EQ(ReadPageAnchors(reader, tree.Path("page.htm")),
              (std::vector<std::string>{"Часть", "end"}));
    EXPECT_EQ(ReadPageAnchors(reader, tree.Path("large.htm")), std::nullopt);
    EXPECT_EQ(ReadPageAnchors(reader, tree.Path("gone.htm")), std::nullopt);
}

#if !defined(_WIN32)  // FIFOs and device files are POSIX's
TEST(WholePageReader, NeverOpensAFifoOrADeviceNorBlocks) {
    VELMORA_SKIP_WITHOUT_LINKS();
    TempTree tree;
    ASSERT_EQ(::mkfifo(tree.Path("pipe.htm").c_str(), 0600), 0);
    tree.MakeSymlink("to-pipe.htm", "pipe.htm");
    // /dev/zero would never end and /dev/null reads as an empty page: neither is a page.
    tree.MakeSymlink("to-zero.htm", "/dev/zero");
    tree.MakeSymlink("to-null.htm", "/dev/null");
    tree.MakeSymlink("dangling.htm", "nowhere.htm");
    tree.WriteFile("real.htm", "<img src=a.png>");
    tree.MakeSymlink("to-real.htm", "real.htm");
    const std::unique_ptr<platform::KeptFolder> folder = KeepRoot(tree);
    for (const char* name :
         {"pipe.htm", "to-pipe.htm", "to-zero.htm", "to-null.htm", "dangling.htm"}) {
        WholePageReader reader;
        EXPECT_EQ(reader.Read(folder.get(), name, tree.Path(name)), WholePageStatus::kFailed)
            << name;
        EXPECT_TRUE(reader.error()) << name;
        WholePageReader by_path;
        EXPECT_EQ(by_path.Read(nullptr, nullptr, tree.Path(name)), WholePageStatus::kFailed)
            << name;
    }
    WholePageReader device;
    EXPECT_EQ(device.Read(nullptr, nullptr, "/dev/zero"), WholePageStatus::kFailed);
    WholePageReader linked;
    ASSERT_EQ(linked.Read(folder.get(), "to-real.htm", tree.Path("to-real.htm")),
              WholePageStatus::kRead);
    EXPECT_EQ(linked.bytes(), "<img src=a.png>");
}
#endif

#if defined(__linux__)
// A file of /proc is a regular file whose size reads as 0 and which gives more when read: what
// a page that grows after it was opened looks like to the reader.
TEST(WholePageReader, ReadsAPageThatGrowsAsFarAsTheBound) {
    const std::string status = "/proc/self/status";
    WholePageReader whole;
    ASSERT_EQ(whole.Read(nullptr, nullptr, status), WholePageStatus::kRead);
    EXPECT_EQ(whole.bytes().substr(0, 5), "Name:");
    EXPECT_GT(whole.bytes().size(), 100u);
    WholePageReader bounded(100);
    ASSERT_EQ(bounded.Read(nullptr, nullptr, status), WholePageStatus::kTooLarge);
    EXPECT_EQ(bounded.size(), 101u);
    EXPECT_TRUE(bounded.bytes().empty());
}
#endif

}  // namespace
}  // namespace velmora::page
