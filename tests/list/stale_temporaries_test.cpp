// Temporary files that killed runs left: the next list written into their folder removes those
// whose process is gone, and nothing else; a live run's file stays even when its process id
// means another process here (a run in another PID namespace).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "list/atomic_file.h"
#include "platform/directory.h"
#include "platform/new_file.h"
#include "support/temp_tree.h"

namespace velmora {
namespace {

using ::testing::ElementsAreArray;
using testing::TempTree;

// The prefix the list files' temporaries carry.
constexpr const char* kPrefix = ".velmora-";

// Writes `relative` in the tree as a run does, with named or unnamed temporaries.
void WriteList(const TempTree& tree, const std::string& relative, bool named) {
    platform::UseNamedTemporaryFiles(named);
    platform::Directory root;
    ASSERT_FALSE(root.Open(tree.root()));
    AtomicFileWriter writer(root, tree.root(), relative);
    writer.Write("list\r\n");
    writer.Commit();
    platform::UseNamedTemporaryFiles(false);
}

// A process id that no process has now.
std::uint64_t GoneProcess() {
#if defined(_WIN32)
    return 0xFFFFFFF0;  // ids are multiples of four, far below this
#else
    // Above the kernel's largest id: never a process's.
    std::uint64_t pid_max = 4194304;
    std::ifstream("/proc/sys/kernel/pid_max") >> pid_max;
    return pid_max + 1;
#endif
}

#if !defined(_WIN32)
// A child process that waits until it is killed, which happens when this object goes; it ends
// itself after a minute should the test die first.
class LiveChild {
  public:
    LiveChild() : pid_(::fork()) {
        if (pid_ == 0) {
            ::alarm(60);
            for (;;) ::pause();
        }
    }
    ~LiveChild() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    LiveChild(const LiveChild&) = delete;
    LiveChild& operator=(const LiveChild&) = delete;

    std::uint64_t pid() const { return static_cast<std::uint64_t>(pid_); }

  private:
    pid_t pid_;
};

// The id of a child process that has ended and been waited for.
std::uint64_t EndedChild() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return static_cast<std::uint64_t>(pid);
}
#endif

TEST(StaleTemporaries, ListWrittenInAFolderRemovesOnlyLeftoversOfGoneProcesses) {
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporaries" : "unnamed temporaries");
        TempTree tree;
        const std::string gone = platform::TemporaryNamePrefix(kPrefix, GoneProcess());
        const std::string own =
            platform::TemporaryNamePrefix(kPrefix, platform::CurrentProcessId());
        // The same name from another machine: its ids mean nothing here.
        std::string other_host = gone;
        const std::size_t tag = std::string(kPrefix).size();
        other_host.replace(tag, 4, other_host.substr(tag, 4) == "zzzz" ? "yyyy" : "zzzz");
        std::vector<std::string> removed = {gone + "abc123"};
        std::vector<std::string> kept = {
            own + "abc123",
            other_host + "abc123",
            ".velmora-abc123",  // no process named: not judged
            gone + "XYZ789",    // upper case: not a name this program makes
            gone + "abc12",
            gone + "abc1234",
            gone + "abc123.txt",
            std::string(kPrefix) + gone.substr(tag, 5) + "0" + gone.substr(tag + 5) + "abc123",
            ".hidden",
            "sitemap.txt",
        };
#if !defined(_WIN32)
        const LiveChild live;
        kept.push_back(platform::TemporaryNamePrefix(kPrefix, live.pid()) + "abc123");
        removed.push_back(platform::TemporaryNamePrefix(kPrefix, EndedChild()) + "abc123");
#endif
        for (const std::string& name : removed) tree.WriteFile(name, "left by a killed run");
        for (const std::string& name : kept) tree.WriteFile(name, "kept");
        tree.MakeDir(gone + "folder");  // a folder of that name is no temporary
        kept.push_back(gone + "folder");
        tree.WriteFile("sub/" + gone + "abc123");  // another folder than the list's
        kept.push_back("sub");

        WriteList(tree, "sitemap.txt", named);
        std::sort(kept.begin(), kept.end());
        EXPECT_THAT(tree.Names(), ElementsAreArray(kept));
        EXPECT_EQ(tree.ReadFile("sitemap.txt"), "list\r\n");
        EXPECT_TRUE(tree.Exists("sub/" + gone + "abc123"));
    }
}

#if !defined(_WIN32)  // POSIX only: PID namespaces, and a process killed with SIGKILL
// A run in another process that holds its named temporary, renamed to carry an id that no
// process has here, as a run in another PID namespace of this host names it; killed when this
// object goes.
class RunFromAnotherNamespace {
  public:
    RunFromAnotherNamespace(const TempTree& tree, const std::string& name) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::alarm(60);
            Hold(tree, name);
            if (::write(ready[1], "x", 1) != 1) ::_exit(2);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        started_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~RunFromAnotherNamespace() { End(); }
    RunFromAnotherNamespace(const RunFromAnotherNamespace&) = delete;
    RunFromAnotherNamespace& operator=(const RunFromAnotherNamespace&) = delete;

    bool started() const { return started_; }
    void End() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    // In the child: its NewFile stays open, its temporary renamed to `name`.
    static void Hold(const TempTree& tree, const std::string& name) {
        platform::UseNamedTemporaryFiles(true);
        static platform::Directory root;
        static platform::NewFile file;
        if (root.Open(tree.root()) || file.Create(root, kPrefix) || file.WriteAll("live run")) {
            ::_exit(3);
        }
        const std::string own =
            platform::TemporaryNamePrefix(kPrefix, platform::CurrentProcessId());
        for (const std::string& entry : tree.Names()) {
            if (entry.starts_with(own) &&
                ::rename(tree.Path(entry).c_str(), tree.Path(name).c_str()) == 0) {
                return;
            }
        }
        ::_exit(4);
    }

    pid_t pid_ = -1;
    bool started_ = false;
};

TEST(StaleTemporaries, LiveRunsTemporaryIsKeptWhateverItsProcessIdMeansHere) {
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporaries" : "unnamed temporaries");
        TempTree tree;
        const std::string name = platform::TemporaryNamePrefix(kPrefix, GoneProcess()) + "abc123";
        RunFromAnotherNamespace live(tree, name);
        ASSERT_TRUE(live.started());

        WriteList(tree, "sitemap.txt", named);
        EXPECT_EQ(tree.ReadFile(name), "live run");
        EXPECT_THAT(tree.Names(), ::testing::ElementsAre(name, "sitemap.txt"));

        live.End();  // killed: its file is a leftover now
        WriteList(tree, "sitemap.txt", named);
        EXPECT_THAT(tree.Names(), ElementsAreArray({"sitemap.txt"}));
    }
}

TEST(StaleTemporaries, TemporaryOfARunKilledBeforeNamingItIsRemovedByTheNextRun) {
    TempTree tree;
    tree.WriteFile("sitemap.txt", "old list\r\n");
    const pid_t child = ::fork();
    if (child == 0) {
        // A run that dies between creating its named temporary and renaming it.
        try {
            platform::UseNamedTemporaryFiles(true);
            platform::Directory root;
            if (root.Open(tree.root())) ::_exit(2);
            AtomicFileWriter writer(root, tree.root(), "sitemap.txt");
            writer.Write("half a list");
            writer.Finish();
            ::kill(::getpid(), SIGKILL);
        } catch (const std::exception&) {
        }
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const std::vector<std::string> left = tree.Names();
    ASSERT_EQ(left.size(), 2U);
    EXPECT_EQ(
        left[0].rfind(platform::TemporaryNamePrefix(kPrefix, static_cast<std::uint64_t>(child)), 0),
        0U)
        << left[0];
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), "old list\r\n");

    WriteList(tree, "sitemap.txt", false);
    EXPECT_THAT(tree.Names(), ElementsAreArray({"sitemap.txt"}));
}
#endif

}  // namespace
}  // namespace velmora
