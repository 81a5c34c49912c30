#include "core/atomic_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "core/platform.h"
#include "support/os_limits.h"
#include "support/temp_tree.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using testing::TempTree;

std::string SystemReason(int error) { return std::generic_category().message(error); }

TEST(AtomicFile, WriteErrorNamesTheFileAndTheReason) {
    const WriteError error("/site/sitemap.txt", "No space left on device");
    EXPECT_STREQ(error.what(),
                 "Не удалось записать файл «/site/sitemap.txt»: No space left on device");
    EXPECT_EQ(error.path(), "/site/sitemap.txt");
}

// Run with unnamed temporary files (the default where the system has them) and with named ones.
class AtomicFileModes : public ::testing::TestWithParam<bool> {
  protected:
    AtomicFileModes() { platform::UseNamedTemporaryFiles(GetParam()); }
    ~AtomicFileModes() override { platform::UseNamedTemporaryFiles(false); }
    bool named() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Temporaries, AtomicFileModes, ::testing::Values(false, true),
                         [](const auto& param_info) {
                             return param_info.param ? "Named" : "Unnamed";
                         });

TEST_P(AtomicFileModes, TargetAppearsOnlyOnCommit) {
    TempTree tree;
    {
        AtomicFileWriter writer(tree.Path("list.txt"));
        writer.Write("first\r\n");
        writer.Write(std::string(200 * 1024, 'x'));  // larger than the buffer
        writer.Write("last\r\n");
        EXPECT_FALSE(tree.Exists("list.txt"));
        if (named()) {
            ASSERT_EQ(tree.Names().size(), 1U);
            EXPECT_EQ(tree.Names()[0].rfind(".velmora-", 0), 0U) << tree.Names()[0];
        } else {
            EXPECT_THAT(tree.Names(), ElementsAre());
        }
        writer.Commit();
        writer.Commit();
    }
    EXPECT_EQ(tree.ReadFile("list.txt"), "first\r\n" + std::string(200 * 1024, 'x') + "last\r\n");
    EXPECT_THAT(tree.Names(), ElementsAre("list.txt"));
}

TEST_P(AtomicFileModes, UncommittedWriterRemovesItsTemporaryAndKeepsTheOldFile) {
    TempTree tree;
    tree.WriteFile("list.txt", "old");
    {
        AtomicFileWriter writer(tree.Path("list.txt"));
        writer.Write("new");
    }
    EXPECT_EQ(tree.ReadFile("list.txt"), "old");
    EXPECT_THAT(tree.Names(), ElementsAre("list.txt"));
}

#if !defined(_WIN32)  // POSIX only: permission bits and the umask
TEST(AtomicFile, NewFileGetsTheUsualPermissionsAndAnOldOneKeepsItsOwn) {
    TempTree tree;
    testing::ScopedUmask umask(027);
    {
        AtomicFileWriter writer(tree.Path("new.txt"));
        writer.Commit();
    }
    EXPECT_EQ(tree.Mode("new.txt"), 0640U);
    tree.WriteFile("old.txt", "old");
    tree.SetMode("old.txt", 0604);
    {
        AtomicFileWriter writer(tree.Path("old.txt"));
        writer.Write("new");
        writer.Commit();
    }
    EXPECT_EQ(tree.Mode("old.txt"), 0604U);
    EXPECT_EQ(tree.ReadFile("old.txt"), "new");
}
#endif

#if !defined(_WIN32)  // POSIX only: permission bits and the umask
TEST(AtomicFile, ReadOnlyOldFileIsReplacedAndStaysReadOnly) {
    TempTree tree;
    tree.WriteFile("list.txt", "old");
    tree.SetMode("list.txt", 0400);
    testing::ScopedPermissionChecks permission_checks;
    {
        AtomicFileWriter writer(tree.Path("list.txt"));
        writer.Write(std::string(100 * 1024, 'n'));
        writer.Commit();
    }
    EXPECT_EQ(tree.Mode("list.txt"), 0400U);
    EXPECT_EQ(tree.ReadFile("list.txt"), std::string(100 * 1024, 'n'));
    EXPECT_THAT(tree.Names(), ElementsAre("list.txt"));
}
#endif

TEST(AtomicFile, MissingFolderFailsWithTheSystemReason) {
    TempTree tree;
    const std::string target = tree.Path("missing/list.txt");
    try {
        AtomicFileWriter writer(target);
        FAIL() << "no error";
    } catch (const WriteError& error) {
        EXPECT_EQ(error.path(), target);
        EXPECT_EQ(std::string(error.what()),
                  "Не удалось записать файл «" + target + "»: " + SystemReason(ENOENT));
    }
    EXPECT_TRUE(tree.Names().empty());
}

TEST(AtomicFile, TargetThatIsAFolderFailsAndLeavesNoTemporary) {
    TempTree tree;
    tree.WriteFile("list.txt/inside.htm", "x");
    {
        AtomicFileWriter writer(tree.Path("list.txt"));
        writer.Write("new");
        try {
            writer.Commit();
            FAIL() << "no error";
        } catch (const WriteError& error) {
            EXPECT_EQ(std::string(error.what()), "Не удалось записать файл «" +
                                                     tree.Path("list.txt") +
                                                     "»: " + SystemReason(EISDIR));
        }
    }
    EXPECT_THAT(tree.Names(), ElementsAre("list.txt"));
    EXPECT_EQ(tree.ReadFile("list.txt/inside.htm"), "x");
}

#if !defined(_WIN32)  // POSIX only: permission bits and the umask
TEST(AtomicFile, ReadOnlyFolderFailsAndKeepsTheOldFile) {
    TempTree tree;
    tree.WriteFile("ro/list.txt", "old");
    tree.SetMode("ro", 0555);
    testing::ScopedPermissionChecks permission_checks;
    ASSERT_FALSE(testing::CanCreateIn(tree.Path("ro")));
    EXPECT_THROW(AtomicFileWriter(tree.Path("ro/list.txt")), WriteError);
    EXPECT_EQ(tree.ReadFile("ro/list.txt"), "old");
    EXPECT_THAT(tree.Names("ro"), ElementsAre("list.txt"));
}
#endif

#if !defined(_WIN32)  // POSIX only: the file-size limit
TEST(AtomicFile, FullDiskFailsOnWriteOrCommitAndKeepsTheOldFile) {
    TempTree tree;
    tree.WriteFile("list.txt", "old");
    {
        testing::ScopedFileSizeLimit limit(4096);  // the system refuses as when a disk is full
        AtomicFileWriter writer(tree.Path("list.txt"));
        try {
            for (int i = 0; i < 100; ++i) writer.Write(std::string(1000, 'u'));
            writer.Commit();
            FAIL() << "no error";
        } catch (const WriteError& error) {
            EXPECT_EQ(
                std::string(error.what()),
                "Не удалось записать файл «" + tree.Path("list.txt") + "»: " + SystemReason(EFBIG));
        }
    }
    EXPECT_EQ(tree.ReadFile("list.txt"), "old");
    EXPECT_THAT(tree.Names(), ElementsAre("list.txt"));
}
#endif

#if !defined(_WIN32)  // POSIX only: the file-size limit
TEST(AtomicFile, FullDiskAtTheLastFlushFailsInCommit) {
    TempTree tree;
    tree.WriteFile("list.txt", "old");
    {
        testing::ScopedFileSizeLimit limit(10);
        AtomicFileWriter writer(tree.Path("list.txt"));
        writer.Write("more than ten bytes");  // still in the buffer
        EXPECT_THROW(writer.Commit(), WriteError);
    }
    EXPECT_EQ(tree.ReadFile("list.txt"), "old");
    EXPECT_THAT(tree.Names(), ElementsAre("list.txt"));
}
#endif

}  // namespace
}  // namespace velmora
