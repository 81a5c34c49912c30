/*
 * Checks that AtomicFileWriter puts a new file in place only at Commit, and that the failures
 * tried here leave the old file as it was and no temporary behind. A test builds its own TempTree,
 * gets a writer from WriterFor, writes, and then looks at the names and contents in the folder.
 * The writer mostly sits in an inner block, because its destructor has to run before the test can
 * tell whether a temporary was left. AtomicFileModes repeats some tests with named and unnamed
 * temporaries, through a setting that outlives the writer. Expected messages take their last part
 * from SystemReason, so one test fits both systems.
 */
#include "list/atomic_file.h"

#if defined(_WIN32)
#include <windows.h>

#include "platform/windows_error.h"
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/directory.h"
#include "platform/new_file.h"
#include "platform/paths.h"
#include "support/os_limits.h"
#include "support/temp_tree.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using testing::TempTree;

#if defined(_WIN32)
// What Windows says where POSIX gives `error`.
std::string SystemReason(int error) {
    // Two codes have a partner here; another `error` becomes ERROR_GEN_FAILURE. A test that runs
    // on Windows and expects a different reason needs its own case first.
    const DWORD code = error == ENOENT   ? ERROR_FILE_NOT_FOUND
                       : error == EISDIR ? platform::kErrorDirectoryNotSupported
                                         : ERROR_GEN_FAILURE;
    return platform::WindowsError(code).message();
}
#else
std::string SystemReason(int error) { return std::generic_category().message(error); }
#endif

// A writer of `relative` in the tree, made as the list writer makes one: through the open folder.
AtomicFileWriter WriterFor(const TempTree& tree, const std::string& relative) {
    // `folder` ends with this function while the writer lives on, so the tests rely on a writer
    // that works after the caller's Directory is gone.
    platform::Directory folder;
    if (const std::error_code error = folder.Open(tree.root())) {
        // Not a WriteError, so a tree that cannot be opened is not taken for the failure a test is
        // waiting for.
        throw std::runtime_error("cannot open " + tree.root() + ": " + error.message());
    }
    // The root ends with a separator, so cutting its length off the full path leaves the name
    // below it: with root "/tmp/t/", "/tmp/t/ro/list.txt" gives "ro/list.txt".
    return AtomicFileWriter(folder, tree.root(), tree.Path(relative).substr(tree.root().size()));
}

TEST(AtomicFile, WriteErrorNamesTheFileAndTheReason) {
    const WriteError error("/site/sitemap.txt", "No space left on device");
    EXPECT_STREQ(error.what(),
                 "Не удалось записать файл «/site/sitemap.txt»: No space left on device");
    EXPECT_EQ(error.path(), "/site/sitemap.txt");
}

// Run with unnamed temporary files (the default where the system has them) and with named ones.
class AtomicFileModes : public ::testing::TestWithParam<bool> {
  protected:
    // Set in the constructor, so the mode is in force before the test body makes its writer. The
    // destructor puts back false, or the plain TEST cases that run later would get named
    // temporaries too.
    AtomicFileModes() { platform::UseNamedTemporaryFiles(GetParam()); }
    ~AtomicFileModes() override { platform::UseNamedTemporaryFiles(false); }
    bool named() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Temporaries, AtomicFileModes, ::testing::Values(false, true),
                         [](const auto& param_info) {
                             // These become part of the test names, so they must be distinct and
                             // contain no spaces or punctuation.
                             return param_info.param ? "Named" : "Unnamed";
                         });

TEST_P(AtomicFileModes, TargetAppearsOnlyOnCommit) {
    TempTree tree;
    {
        AtomicFileWriter writer = WriterFor(tree, "list.txt");
        writer.Write("first\r\n");
        writer.Write(std::string(200 * 1024, 'x'));  // larger than the buffer
        writer.Write("last\r\n");
        EXPECT_FALSE(tree.Exists("list.txt"));
        if (named() || platform::kPathSeparator == '\\') {  // Windows files always have a name
            // ASSERT, because the next line reads element 0, which an empty list does not have.
            ASSERT_EQ(tree.Names().size(), 1U);
            EXPECT_EQ(tree.Names()[0].rfind(".velmora-", 0), 0U) << tree.Names()[0];
        } else {
            EXPECT_THAT(tree.Names(), ElementsAre());
        }
        writer.Commit();
        // A second Commit has to do nothing: the content below is expected once, and a throw here
        // would fail the test.
        writer.Commit();
    }
    EXPECT_EQ(tree.ReadFile("list.txt"), "first\r\n" + std::string(200 * 1024, 'x') + "last\r\n");
    EXPECT_THAT(tree.Names(), ElementsAre("list.txt"));
}

TEST_P(AtomicFileModes, UncommittedWriterRemovesItsTemporaryAndKeepsTheOldFile) {
    TempTree tree;
    tree.WriteFile("list.txt", "old");
    {
        // Leaving the block without Commit is the step under test: the destructor alone has to
        // drop "new" and its temporary.
        AtomicFileWriter writer = WriterFor(tree, "list.txt");
        writer.Write("new");
    }
    EXPECT_EQ(tree.ReadFile("list.txt"), "old");
    EXPECT_THAT(tree.Names(), ElementsAre("list.txt"));
}

#if !defined(_WIN32)  // POSIX only: permission bits and the umask
TEST(AtomicFile, NewFileGetsTheUsualPermissionsAndAnOldOneKeepsItsOwn) {
    TempTree tree;
    // A new file usually asks for 0666, and the mask 027 takes away group write and all access for
    // others: 0666 & ~027 = 0640. The old file's 0604 is chosen to clash with the mask, which
    // would cut it to 0600, so finding 0604 shows that the mode was carried over in spite of the
    // mask.
    testing::ScopedUmask umask(027);
    {
        AtomicFileWriter writer = WriterFor(tree, "new.txt");
        writer.Commit();
    }
    EXPECT_EQ(tree.Mode("new.txt"), 0640U);
    tree.WriteFile("old.txt", "old");
    tree.SetMode("old.txt", 0604);
    {
        AtomicFileWriter writer = WriterFor(tree, "old.txt");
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
    // With 0400 even the owner may not open the file for writing. Replacing it can still work,
    // since putting another file under its name needs write permission on the folder and not on
    // the file.
    tree.SetMode("list.txt", 0400);
    testing::ScopedPermissionChecks permission_checks;
    {
        AtomicFileWriter writer = WriterFor(tree, "list.txt");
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
        // The constructor itself has to throw; FAIL stands directly after it, so an error held
        // back until Write or Commit would not pass. The tree must stay empty, which also shows
        // that "missing" was not created.
        AtomicFileWriter writer = WriterFor(tree, "missing/list.txt");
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
    // The path makes "list.txt" a folder with a file inside, so no regular file can take its name.
    tree.WriteFile("list.txt/inside.htm", "x");
    {
        AtomicFileWriter writer = WriterFor(tree, "list.txt");
        // Construction and Write stand outside the try block: the folder in the way must be
        // reported by Commit, and an earlier exception would fail the test.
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
    // A process that may create files here in spite of 0555, as root may, would make the next
    // check meaningless, so the test stops first.
    ASSERT_FALSE(testing::CanCreateIn(tree.Path("ro")));
    // The root above "ro" is still writable, so the constructor has to fail over the target's own
    // folder, before anything is written.
    EXPECT_THROW(WriterFor(tree, "ro/list.txt"), WriteError);
    EXPECT_EQ(tree.ReadFile("ro/list.txt"), "old");
    EXPECT_THAT(tree.Names("ro"), ElementsAre("list.txt"));
}
#endif

#if !defined(_WIN32)  // POSIX only: the file-size limit
TEST(AtomicFile, FullDiskFailsOnWriteOrCommitAndKeepsTheOldFile) {
    TempTree tree;
    tree.WriteFile("list.txt", "old");
    {
        // Declared before the writer and therefore lifted after it: the writer's clean-up also
        // runs under the limit.
        testing::ScopedFileSizeLimit limit(4096);  // the system refuses as when a disk is full
        AtomicFileWriter writer = WriterFor(tree, "list.txt");
        try {
            // 100,000 bytes against a limit of 4,096. Which call meets the limit depends on the
            // buffer size, so the writes and the Commit share one try block.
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
        AtomicFileWriter writer = WriterFor(tree, "list.txt");
        // 19 bytes against a limit of 10. This line is outside EXPECT_THROW, so the error has to
        // come from Commit, which must flush and notice the failure before it touches the old
        // file.
        writer.Write("more than ten bytes");  // still in the buffer
        EXPECT_THROW(writer.Commit(), WriteError);
    }
    EXPECT_EQ(tree.ReadFile("list.txt"), "old");
    EXPECT_THAT(tree.Names(), ElementsAre("list.txt"));
}
#endif

TEST_P(AtomicFileModes, ListNameOfTheLongestLengthAllowedIsWritten) {
    TempTree tree;
    // 255 bytes is the usual limit for one name, so a temporary named after its target plus a
    // prefix such as ".velmora-" would be too long. The temporary's name must not grow with the
    // target's.
    const std::string name = std::string(251, 's') + ".txt";  // 255 bytes
    tree.WriteFile(name, "old");
    {
        AtomicFileWriter writer = WriterFor(tree, name);
        writer.Write("new");
        writer.Commit();
    }
    EXPECT_EQ(tree.ReadFile(name), "new");
    EXPECT_THAT(tree.Names(), ElementsAre(name));
}

struct LinkCase {
    std::string label;
    // Link path first, then the text stored in the link. A relative text counts from the link's
    // own folder, and a leading "{root}" stands for the tree's root, known only once the test
    // runs.
    std::vector<std::pair<std::string, std::string>> links;  // made in this order
};

// GoogleTest finds this by argument lookup and prints the label for a failing case; without it the
// struct would be shown as raw bytes.
void PrintTo(const LinkCase& row, std::ostream* out) { *out << row.label; }

class AtomicFileLinkTest : public ::testing::TestWithParam<LinkCase> {};

INSTANTIATE_TEST_SUITE_P(
    Shapes, AtomicFileLinkTest,
    ::testing::Values(
        LinkCase{"relative", {{"site/list.txt", "../deploy/list.txt"}}},
        LinkCase{"absolute", {{"site/list.txt", "{root}deploy/list.txt"}}},
        LinkCase{"chain", {{"site/hop.txt", "../deploy/list.txt"}, {"site/list.txt", "hop.txt"}}}),
    [](const auto& param_info) { return param_info.param.label; });

// The link's target is the file that gets the new list; the link itself stays a link.
TEST_P(AtomicFileLinkTest, LinkToARegularFileReplacesTheTargetAndKeepsTheLink) {
    VELMORA_SKIP_WITHOUT_LINKS();
    TempTree tree;
    tree.WriteFile("deploy/list.txt", "old");
    tree.SetMode("deploy/list.txt", 0640);
    tree.MakeDir("site");
    // Copies, not references: the parameter is const and `target` is changed below. 6 is the
    // length of "{root}".
    for (auto [link, target] : GetParam().links) {
        if (target.starts_with("{root}")) target = tree.root() + target.substr(6);
        tree.MakeSymlink(link, target);
    }
    // Taken before the write because the shapes differ: "chain" has two names in "site", the
    // others one. Equal lists afterwards show that no temporary was left beside the link.
    const std::vector<std::string> site_names = tree.Names("site");
    {
        AtomicFileWriter writer = WriterFor(tree, "site/list.txt");
        writer.Write("new");
        writer.Commit();
    }
    EXPECT_EQ(tree.ReadFile("deploy/list.txt"), "new");
    EXPECT_EQ(tree.Mode("deploy/list.txt"), 0640U);
    EXPECT_THAT(tree.Names("deploy"), ElementsAre("list.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(tree.Path("site/list.txt")));
    EXPECT_EQ(tree.Names("site"), site_names);
}

TEST(AtomicFile, DanglingLinkOrLinkToAFolderIsRefusedNamingBothPaths) {
    VELMORA_SKIP_WITHOUT_LINKS();
    struct Row {
        std::string link_target;
        // The path the message must show. A relative target is joined to the link's folder and not
        // simplified, so "../deploy" appears as "site/../deploy" below the root.
        std::string shown_target;
        std::string reason;
    };
    const std::string missing = "ссылка указывает на отсутствующий файл";
    const std::string not_a_file = "ссылка указывает не на обычный файл";
    for (const Row& row : {Row{"gone.txt", "{site}gone.txt", missing},
                           Row{"../missing/list.txt", "{site}../missing/list.txt", missing},
                           Row{"../deploy", "{site}../deploy", not_a_file},
                           Row{"{root}deploy/", "{root}deploy/", not_a_file}}) {
        TempTree tree;
        tree.MakeDir("site");
        tree.MakeDir("deploy");
        // At most one key is replaced, and only at the start. A text without a key, such as
        // "gone.txt", comes back unchanged and makes a relative link. The result depends on the
        // tree, hence one lambda for each row.
        const auto expand = [&tree](std::string text) {
            for (const auto& [key, value] :
                 {std::pair<std::string, std::string>{"{site}", tree.Path("site/")},
                  {"{root}", tree.root()}}) {
                if (text.starts_with(key)) text = value + text.substr(key.size());
            }
            return text;
        };
        tree.MakeSymlink("site/list.txt", expand(row.link_target));
        try {
            AtomicFileWriter writer = WriterFor(tree, "site/list.txt");
            // ADD_FAILURE does not return as FAIL would, so the remaining rows still run.
            ADD_FAILURE() << "no error for " << row.link_target;
        } catch (const WriteError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Не удалось записать файл «" + tree.Path("site/list.txt") +
                          "»: " + row.reason + " «" + expand(row.shown_target) + "»");
        }
        // The refusal must change nothing: no "gone.txt" made through the link, no temporary in
        // either folder, and the link still holding the text it was made with.
        EXPECT_THAT(tree.Names("site"), ElementsAre("list.txt")) << row.link_target;
        EXPECT_THAT(tree.Names("deploy"), ElementsAre()) << row.link_target;
        EXPECT_EQ(std::filesystem::read_symlink(tree.Path("site/list.txt")),
                  expand(row.link_target));
    }
}

}  // namespace
}  // namespace velmora
