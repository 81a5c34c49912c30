// The walk alone, steered by a visitor that records what it is handed and answers from a table:
// what a page is and what is left out is no concern of the walk.
#include "walk/walker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/directory.h"
#include "platform/paths.h"
#include "support/folder_chain.h"
#include "support/os_limits.h"
#include "support/temp_tree.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using testing::TempTree;
using ::testing::UnorderedElementsAre;

const char* KindName(EntryKind kind) {
    switch (kind) {
        case EntryKind::kFile:
            return "file";
        case EntryKind::kFolder:
            return "folder";
        case EntryKind::kLinkToFile:
            return "link-file";
        case EntryKind::kLinkToFolder:
            return "link-folder";
        case EntryKind::kOther:
            return "other";
    }
    return "?";
}

// Records each entry as "relative kind depth" (errors as "relative error depth"), "/" as the
// separator, and answers with `actions` by name (kContinue for the rest).
class RecordingVisitor : public WalkVisitor {
  public:
    explicit RecordingVisitor(const std::string& root) : root_(root) {}

    WalkAction Visit(const WalkEntry& entry) override {
        std::string line = Below(entry.path()) + " ";
        if (entry.error()) {
            line += "error";
            errors.push_back(entry.error());
        } else {
            EXPECT_EQ(entry.path().substr(entry.path().size() - entry.name().size()), entry.name());
            line += KindName(entry.kind());
        }
        line += " " + std::to_string(entry.depth());
        if (entry.apart()) line += " apart";
        seen.push_back(line);
        const auto action = actions.find(std::string(entry.name()));
        return action == actions.end() ? WalkAction::kContinue : action->second;
    }

    void FolderEntered() override { ++folders_entered; }

    std::map<std::string, WalkAction> actions;
    std::vector<std::string> seen;
    std::vector<std::error_code> errors;
    int folders_entered = 0;

  private:
    std::string Below(const std::string& path) const {
        std::string relative = path.substr(root_.size());
        for (char& c : relative) {
            if (c == platform::kPathSeparator) c = '/';
        }
        return relative;
    }

    std::string root_;
};

bool WalkTree(const std::string& folder, RecordingVisitor& visitor) {
    platform::Directory root;
    root.Open(folder);
    return Walk(root, folder, visitor);
}

// Entries of one folder come in the file system's order: compare as sets per test where that
// order does not matter, and keep one entry per folder where it does.
TEST(Walker, HandsOverEveryEntryWithKindAndDepthButNeverDotOrDotDot) {
    TempTree tree;
    tree.WriteFile("a.htm");
    tree.WriteFile(".hidden");
    tree.WriteFile("sub/deeper/b.txt");
    RecordingVisitor visitor(tree.root());
    EXPECT_TRUE(WalkTree(tree.root(), visitor));
    EXPECT_THAT(visitor.seen,
                UnorderedElementsAre("a.htm file 1", ".hidden file 1", "sub folder 1",
                                     "sub/deeper folder 2", "sub/deeper/b.txt file 3"));
    EXPECT_EQ(visitor.folders_entered, 3);  // the root, sub, deeper
}

TEST(Walker, PruneKeepsAFolderShutAndStopEndsTheWalk) {
    struct Case {
        const char* name;
        WalkAction action;
        std::vector<std::string> seen;
        bool finished;
    };
    const Case cases[] = {
        {"sub", WalkAction::kPrune, {"sub folder 1"}, true},
        {"sub", WalkAction::kStop, {"sub folder 1"}, false},
        {"deeper", WalkAction::kStop, {"sub folder 1", "sub/deeper folder 2"}, false},
        {"c.htm",
         WalkAction::kPrune,
         {"sub folder 1", "sub/deeper folder 2", "sub/deeper/c.htm file 3"},
         true},
    };
    TempTree tree;
    tree.WriteFile("sub/deeper/c.htm");
    for (const Case& row : cases) {
        RecordingVisitor visitor(tree.root());
        visitor.actions[row.name] = row.action;
        EXPECT_EQ(WalkTree(tree.root(), visitor), row.finished) << row.name;
        EXPECT_EQ(visitor.seen, row.seen) << row.name;
    }
}

TEST(Walker, StopInsideADeepFolderVisitsNothingMore) {
    TempTree tree;
    tree.WriteFile("a/stop.htm");
    tree.WriteFile("a/b/c/x.htm");
    RecordingVisitor visitor(tree.root());
    visitor.actions["stop.htm"] = WalkAction::kStop;
    EXPECT_FALSE(WalkTree(tree.root(), visitor));
    ASSERT_FALSE(visitor.seen.empty());
    EXPECT_EQ(visitor.seen.back(), "a/stop.htm file 2");
}

#if !defined(_WIN32)  // POSIX only: permission bits
TEST(Walker, FolderThatCannotBeOpenedComesBackWithTheSystemsReason) {
    TempTree tree;
    tree.WriteFile("locked/secret.htm");
    tree.SetMode("locked", 0);
    testing::ScopedPermissionChecks permission_checks;
    ASSERT_FALSE(testing::CanListFolder(tree.Path("locked")));
    RecordingVisitor visitor(tree.root());
    EXPECT_TRUE(WalkTree(tree.root(), visitor));
    EXPECT_THAT(visitor.seen, ElementsAre("locked folder 1", "locked/ error 1"));
    ASSERT_EQ(visitor.errors.size(), 1U);
    EXPECT_EQ(visitor.errors[0], std::errc::permission_denied);
}

TEST(Walker, RootThatCannotBeOpenedIsOneErrorAtDepthZero) {
    TempTree tree;
    tree.WriteFile("root/page.htm");
    tree.SetMode("root", 0);
    testing::ScopedPermissionChecks permission_checks;
    RecordingVisitor visitor(tree.root());
    EXPECT_TRUE(WalkTree(tree.Path("root/"), visitor));
    ASSERT_EQ(visitor.seen.size(), 1U);
    EXPECT_EQ(visitor.seen[0], "root/ error 0");
    EXPECT_EQ(visitor.folders_entered, 0);
}

TEST(Walker, StopAnsweredToAnErrorEndsTheWalk) {
    TempTree tree;
    tree.WriteFile("locked/secret.htm");
    tree.SetMode("locked", 0);
    testing::ScopedPermissionChecks permission_checks;
    ASSERT_FALSE(testing::CanListFolder(tree.Path("locked")));
    // The error entry carries the folder's name too: stop there.
    class StopOnError : public RecordingVisitor {
      public:
        using RecordingVisitor::RecordingVisitor;
        WalkAction Visit(const WalkEntry& entry) override {
            const WalkAction action = RecordingVisitor::Visit(entry);
            return entry.error() ? WalkAction::kStop : action;
        }
    } stopping(tree.root());
    EXPECT_FALSE(WalkTree(tree.root(), stopping));
    EXPECT_EQ(stopping.seen.back(), "locked/ error 1");
}
#endif

TEST(Walker, FollowsLinksOnceAndNeverIntoAnAncestor) {
    TempTree tree;
    if (!testing::SystemMakesLinks()) GTEST_SKIP() << "the system makes no links";
    tree.WriteFile("site/a/page.htm");
    tree.WriteFile("outside/far.htm");
    tree.MakeSymlink("site/a/up", "..");
    tree.MakeSymlink("site/out", tree.Path("outside"));
    tree.MakeSymlink("site/file-link.htm", tree.Path("outside/far.htm"));
    RecordingVisitor visitor(tree.Path("site/"));
    EXPECT_TRUE(WalkTree(tree.Path("site/"), visitor));
    EXPECT_THAT(visitor.seen,
                UnorderedElementsAre("a folder 1", "a/page.htm file 2", "a/up link-folder 2",
                                     "out link-folder 1", "out/far.htm file 2",
                                     "file-link.htm link-file 1"));
    EXPECT_EQ(visitor.folders_entered, 3);  // site, a, out: never site again through a/up
}

TEST(Walker, FolderWalkedApartStaysOpenToTheRealWalkAndFollowsNoLink) {
    TempTree tree;
    if (!testing::SystemMakesLinks()) GTEST_SKIP() << "the system makes no links";
    tree.WriteFile("site/a-old/x.htm");
    tree.WriteFile("site/a-old/inner/y.htm");
    tree.WriteFile("outside/far.htm");
    tree.MakeSymlink("site/a-old/out", tree.Path("outside"));
    // Reached for real through a link, before or after it was walked apart.
    tree.MakeSymlink("site/b-link", tree.Path("site/a-old/inner"));
    RecordingVisitor visitor(tree.Path("site/"));
    visitor.actions["a-old"] = WalkAction::kContinueApart;
    EXPECT_TRUE(WalkTree(tree.Path("site/"), visitor));
    const auto& seen = visitor.seen;
    EXPECT_THAT(seen, ::testing::Contains("a-old/x.htm file 2 apart"));
    EXPECT_THAT(seen, ::testing::Contains("a-old/out link-folder 2 apart"));
    EXPECT_THAT(seen, ::testing::Not(::testing::Contains("a-old/out/far.htm file 3 apart")));
    EXPECT_THAT(seen, ::testing::Contains("b-link/y.htm file 2"));
}

TEST(Walker, DanglingLinkIsOther) {
    TempTree tree;
    if (!testing::SystemMakesLinks()) GTEST_SKIP() << "the system makes no links";
    tree.MakeSymlink("dangling", tree.Path("nowhere"));
    RecordingVisitor visitor(tree.root());
    EXPECT_TRUE(WalkTree(tree.root(), visitor));
    EXPECT_THAT(visitor.seen, ElementsAre("dangling other 1"));
}

TEST(Walker, EntryTellsItsOwnTime) {
    TempTree tree;
    tree.WriteFile("a/p.htm");
    tree.SetModificationTime("a/p.htm", 1'000'000'000);
    class TimeVisitor : public WalkVisitor {
      public:
        WalkAction Visit(const WalkEntry& entry) override {
            if (entry.name() == "p.htm") {
                time = entry.ModificationTime();
                folder = entry.Folder() != nullptr;
            }
            return WalkAction::kContinue;
        }
        std::optional<std::int64_t> time;
        bool folder = false;
    } visitor;
    platform::Directory root;
    root.Open(tree.root());
    EXPECT_TRUE(Walk(root, tree.root(), visitor));
    EXPECT_EQ(visitor.time, 1'000'000'000);
    EXPECT_TRUE(visitor.folder);
}

#if !defined(_WIN32)  // POSIX only: the descriptor limit
// Folders closed early for lack of descriptors hand over their held entries in the same order,
// the ones the visitor had no interest in included.
TEST(Walker, HeldEntriesComeInTheSameOrderUnderASmallDescriptorBudget) {
    const TempTree deep(testing::MemoryBackedBase());
    std::string path;
    for (int level = 0; level < 60; ++level) {
        path += "d" + std::to_string(level) + "/";
        deep.WriteFile(path + "before.htm");
        deep.WriteFile(path + "side/after.txt");
    }
    RecordingVisitor plenty(deep.root());
    EXPECT_TRUE(WalkTree(deep.root(), plenty));
    RecordingVisitor few(deep.root());
    {
        const testing::ScopedOpenFileLimit limit(64);  // the walk keeps 16 folders open
        EXPECT_TRUE(WalkTree(deep.root(), few));
    }
    EXPECT_EQ(few.seen.size(), 60U * 4);
    EXPECT_EQ(few.seen, plenty.seen);
}
#endif

}  // namespace
}  // namespace velmora
