// The page search with its read-ahead helpers switched on from the start: the helpers may only
// ever change how fast the walk goes, never what it finds, in what order, or what is left over.
#include "walk/read_ahead.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/run_interrupted.h"
#include "platform/stop_request.h"
#include "run/page_search.h"
#include "run/run_command.h"
#include "support/folder_chain.h"
#include "support/os_limits.h"
#include "support/page_paths.h"
#include "support/temp_tree.h"
#include "walk/read_ahead_test_seam.h"

namespace velmora {
namespace {

using testing::TempTree;

// Read-ahead on for one test.
class ReadAheadTest : public ::testing::Test {
  protected:
    ReadAheadTest() { SetReadAheadForTests(ReadAheadForTests::kAlways); }
    ~ReadAheadTest() override { SetReadAheadForTests(ReadAheadForTests::kMeasured); }

    // A site of 5 x 5 x 5 folders with pages before and after their subfolders, folders the
    // walk skips, and links in and out.
    void MakeSite() const {
        for (int a = 0; a < 5; ++a) {
            for (int b = 0; b < 5; ++b) {
                for (int c = 0; c < 5; ++c) {
                    const std::string folder = "site/a" + std::to_string(a) + "/b" +
                                               std::to_string(b) + "/c" + std::to_string(c) + "/";
                    tree_.WriteFile(folder + "page.htm");
                    tree_.WriteFile(folder + "z.htm");
                    tree_.WriteFile(folder + "_vti_cnf/hidden.htm");
                }
                tree_.WriteFile("site/a" + std::to_string(a) + "/b" + std::to_string(b) + ".htm");
            }
        }
        tree_.WriteFile("site/.git/objects/x.htm");
        tree_.WriteFile("outside/far/linked.htm");
        if (testing::SystemMakesLinks()) {  // Wine makes none: the rest still holds there
            tree_.MakeSymlink("site/a2/out", tree_.Path("outside"));
            tree_.MakeSymlink("site/a3/b1/up", "../..");
        }
    }

    std::vector<std::string> Search() const {
        testing::FoundPaths found =
            testing::FindPagePaths(tree_.Path("site/"), "htm", ExclusionPatterns);
        EXPECT_EQ(found.stats.folders_unreadable, 0);
        return std::move(found.paths);
    }

    TempTree tree_;
};

#if !defined(_WIN32)  // POSIX only: the thread count comes from /proc
// The number of threads of this process.
int ThreadCount() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    }
    return -1;
}
#endif

TEST_F(ReadAheadTest, FindsTheSamePagesInTheSameOrder) {
    MakeSite();
    const std::vector<std::string> with_helpers = Search();
    SetReadAheadForTests(ReadAheadForTests::kNever);
    const std::vector<std::string> without = Search();
    const std::size_t linked = testing::SystemMakesLinks() ? 1 : 0;  // outside/far/linked.htm
    ASSERT_EQ(without.size(), 5U * 5 * 5 * 2 + 5 * 5 + linked);
    EXPECT_EQ(with_helpers, without);
}

#if !defined(_WIN32)  // POSIX only: the descriptor limit, the thread count
TEST_F(ReadAheadTest, FoldersClosedEarlyKeepTheirOrderWithHelpersRunning) {
    MakeSite();
    std::string deep = "site/a4/";
    for (int level = 0; level < 40; ++level) {
        deep += "d" + std::to_string(level) + "/";
        tree_.WriteFile(deep + "before.htm");
        tree_.WriteFile(deep + "side/after.htm");
    }
    SetReadAheadForTests(ReadAheadForTests::kNever);
    const std::vector<std::string> expected = Search();
    SetReadAheadForTests(ReadAheadForTests::kAlways);
    const testing::ScopedOpenFileLimit limit(64);  // the walk keeps 16 folders open
    EXPECT_EQ(Search(), expected);
}

TEST_F(ReadAheadTest, TreeDeeperThanAnyPathIsWalkedWhole) {
    const TempTree deep(testing::MemoryBackedBase());
    constexpr int kDepth = 5'000;  // 10,000 bytes of path: beyond what the helpers can open
    const testing::FolderChain chain(deep.root(), kDepth, "d", "p.htm");
    long long pages = 0;
    const SearchStats stats = [&] {
        const testing::ScopedOpenFileLimit limit(64);
        return testing::ForEachPagePath(deep.root(), "htm", "",
                                        [&](const std::string&) { ++pages; });
    }();
    EXPECT_EQ(pages, kDepth);
    EXPECT_EQ(stats.folders_unreadable, 0);
}

TEST_F(ReadAheadTest, InterruptedWalkLeavesNoHelperRunning) {
    MakeSite();
    // ThreadSanitizer starts a thread of its own with the program's first one: let it start
    // before counting, so that only the walk's helpers make a difference.
    std::thread([] {}).join();
    const int threads_before = ThreadCount();
    ASSERT_GT(threads_before, 0);
    int entries = 0;
    int threads_during = 0;
    EXPECT_THROW(
        testing::FindPagePaths(tree_.Path("site/"), "htm", ExclusionPatterns,
                               [&] {
                                   if (++entries == 200) {
                                       threads_during = ThreadCount();
                                       platform::RequestStop(platform::StopRequest::kInterrupt);
                                   }
                               }),
        RunInterrupted);
    platform::ClearStopRequest();
    EXPECT_EQ(entries, 200);
    EXPECT_GT(threads_during, threads_before);  // the helpers were there
    EXPECT_EQ(ThreadCount(), threads_before);
}
#endif  // !defined(_WIN32)

}  // namespace
}  // namespace velmora
