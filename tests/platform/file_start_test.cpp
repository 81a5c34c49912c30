/*
 * Checks that a file's start can be opened and read in pieces, and that whatever is not a regular
 * file is refused with an error. Each test builds a temporary tree, and most keep a handle of its
 * root so that a file can be opened by name within that folder or, with a null folder, by its full
 * path. Open and Read return an error code that is false on success, hence the ASSERT_FALSE around
 * calls that must work.
 */
#include "platform/file_start.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "platform/directory.h"
#include "support/temp_tree.h"

namespace velmora::platform {
namespace {

using testing::TempTree;

// The kept handle of `tree`'s root folder.
std::unique_ptr<KeptFolder> KeepRoot(const TempTree& tree) {
    DirectoryReader reader;
    // EXPECT, not ASSERT: a fatal assertion needs a function returning void.
    EXPECT_TRUE(reader.Open(tree.root()));
    return reader.Keep();
}

TEST(StartOfFile, ReadsTheStartThenTheRestInPieces) {
    TempTree tree;
    tree.WriteFile("страница.htm", "0123456789");
    // Set after the write, which would itself change the time.
    tree.SetModificationTime("страница.htm", 951782400);
    const std::unique_ptr<KeptFolder> folder = KeepRoot(tree);
    ASSERT_NE(folder, nullptr);
    // The second pass has no folder, so the path alone must lead to the same file.
    for (const KeptFolder* base :
         {static_cast<const KeptFolder*>(folder.get()), static_cast<const KeptFolder*>(nullptr)}) {
        StartOfFile file;
        ASSERT_FALSE(file.Open(base, "страница.htm", tree.Path("страница.htm")));
        EXPECT_EQ(file.size(), 10u);
        EXPECT_EQ(file.modified(), 951782400);
        char text[100] = {};
        std::size_t got = 0;
        // Starts true so that the check below proves Read cleared it.
        bool at_end = true;
        ASSERT_FALSE(file.Read(text, 4, got, at_end));
        EXPECT_EQ(std::string_view(text, got), "0123");
        EXPECT_FALSE(at_end);
        // The second read continues at offset 4: it asks for 96 bytes, gets the remaining 6 and
        // overwrites `got`, hence 4 + got = 10 below.
        ASSERT_FALSE(file.Read(text + got, 96, got, at_end));
        EXPECT_EQ(std::string_view(text, 4 + got), "0123456789");
        EXPECT_TRUE(at_end);
    }
}

TEST(StartOfFile, MissingFilesAndFoldersGiveTheSystemsReason) {
    TempTree tree;
    tree.MakeDir("folder.htm");
    const std::unique_ptr<KeptFolder> folder = KeepRoot(tree);
    StartOfFile missing;
    const std::error_code gone = missing.Open(folder.get(), "gone.htm", tree.Path("gone.htm"));
    EXPECT_TRUE(gone);
    EXPECT_FALSE(gone.message().empty());
    StartOfFile directory;
    EXPECT_TRUE(directory.Open(nullptr, nullptr, tree.Path("folder.htm")));
}

#if !defined(_WIN32)  // FIFOs and device files are POSIX's
TEST(StartOfFile, NeverOpensAFifoOrADeviceNorBlocks) {
    VELMORA_SKIP_WITHOUT_LINKS();
    TempTree tree;
    ASSERT_EQ(::mkfifo(tree.Path("pipe.htm").c_str(), 0600), 0);
    tree.MakeSymlink("to-pipe.htm", "pipe.htm");
    tree.MakeSymlink("to-device.htm", "/dev/zero");
    tree.WriteFile("real.htm", "<head>");
    tree.MakeSymlink("to-real.htm", "real.htm");
    const std::unique_ptr<KeptFolder> folder = KeepRoot(tree);
    // Without writers a FIFO opened for reading would block forever; the test would hang.
    for (const char* name : {"pipe.htm", "to-pipe.htm", "to-device.htm"}) {
        StartOfFile file;
        EXPECT_TRUE(file.Open(folder.get(), name, tree.Path(name))) << name;
        StartOfFile by_path;
        EXPECT_TRUE(by_path.Open(nullptr, nullptr, tree.Path(name))) << name;
    }
    // A link to a regular file still opens, so the refusals above depend on the target's kind, not
    // on its being a link.
    StartOfFile linked;
    ASSERT_FALSE(linked.Open(folder.get(), "to-real.htm", tree.Path("to-real.htm")));
    char text[100] = {};
    std::size_t got = 0;
    bool at_end = false;
    ASSERT_FALSE(linked.Read(text, sizeof text, got, at_end));
    EXPECT_EQ(std::string_view(text, got), "<head>");
}
#endif

}  // namespace
}  // namespace velmora::platform
