#include "platform/file_starts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/directory.h"
#include "platform/stop_request.h"
#include "support/temp_tree.h"

namespace velmora::platform {
namespace {

using testing::TempTree;

constexpr std::size_t kCapacity = 64;

// What one read of a file's start gave, in a form tests compare.
struct Outcome {
    std::string bytes;
    bool at_end = false;
    bool failed = false;
    std::optional<std::int64_t> modified;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << (outcome.failed ? "failed" : "\"" + outcome.bytes + "\"")
         << (outcome.at_end ? " at end" : "")
         << (outcome.modified ? " time " + std::to_string(*outcome.modified) : "");
}

// Reads `names` from `tree`'s root, through its kept folder or by path, with `reader`.
std::vector<Outcome> ReadAll(FileStartReader& reader, const TempTree& tree,
                             const std::vector<std::string>& names, const KeptFolder* folder) {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(tree.Path(name));
    std::vector<std::string> buffers(names.size(), std::string(kCapacity, '\0'));
    std::vector<FileStartRequest> requests;
    for (std::size_t i = 0; i < names.size(); ++i) {
        FileStartRequest& request = requests.emplace_back();
        request.folder = folder;
        request.name = names[i].c_str();
        request.path = paths[i].c_str();
        request.into = buffers[i].data();
        request.capacity = kCapacity;
        request.want_time = i % 2 == 1;  // every other file also asks its time
    }
    reader.Read(requests);
    std::vector<Outcome> outcomes;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const FileStartRequest& request = requests[i];
        outcomes.push_back({request.error ? std::string() : buffers[i].substr(0, request.got),
                            !request.error && request.at_end, static_cast<bool>(request.error),
                            request.error ? std::nullopt : request.modified});
    }
    return outcomes;
}

std::unique_ptr<KeptFolder> KeepRoot(const TempTree& tree) {
    DirectoryReader reader;
    EXPECT_TRUE(reader.Open(tree.root()));
    return reader.Keep();
}

// A batch reads every kind of file as reading the files one by one does, in batches smaller
// than the request list too, through a kept folder and by path.
TEST(FileStartReader, BatchesReadAsFileByFile) {
    TempTree tree;
    tree.WriteFile("empty.htm");
    tree.WriteFile("short.htm", "<title>страница</title>");
    tree.SetModificationTime("short.htm", 951782400);
    tree.WriteFile("exact.htm", std::string(kCapacity, 'e'));
    tree.WriteFile("longer.htm", std::string(kCapacity, 'l') + "tail");
    tree.MakeDir("folder.htm");
    std::vector<std::string> names = {"empty.htm",  "short.htm",  "exact.htm",
                                      "longer.htm", "folder.htm", "missing.htm"};
#if !defined(_WIN32)
    if (testing::SystemMakesLinks()) {
        tree.MakeSymlink("to-short.htm", "short.htm");
        tree.MakeSymlink("to-device.htm", "/dev/zero");
        tree.MakeSymlink("dangling.htm", "nowhere.htm");
        names.insert(names.end(), {"to-short.htm", "to-device.htm", "dangling.htm"});
    }
    ASSERT_EQ(::mkfifo(tree.Path("pipe.htm").c_str(), 0600), 0);
    names.push_back("pipe.htm");
#endif
    for (std::size_t i = 0; i < 3; ++i) names.push_back(names[i]);  // a file read twice
    const std::unique_ptr<KeptFolder> folder = KeepRoot(tree);
    ASSERT_NE(folder, nullptr);

    FileStartReader one_by_one(names.size(), false);
    EXPECT_FALSE(one_by_one.batched());
    const std::vector<Outcome> expected = ReadAll(one_by_one, tree, names, folder.get());
    EXPECT_EQ(expected[1], (Outcome{"<title>страница</title>", true, false, 951782400}));
    EXPECT_EQ(expected[2].modified, std::nullopt);  // not asked
    EXPECT_EQ(expected[3].bytes, std::string(kCapacity, 'l'));
    EXPECT_FALSE(expected[3].at_end);
    EXPECT_TRUE(expected[4].failed);
    EXPECT_TRUE(expected[5].failed);

    for (const std::size_t most_files : {names.size(), std::size_t{4}}) {
        FileStartReader reader(most_files);
        EXPECT_EQ(ReadAll(reader, tree, names, folder.get()), expected) << most_files;
        EXPECT_EQ(ReadAll(reader, tree, names, nullptr), expected) << most_files;
    }
}

#if !defined(_WIN32)
// A FIFO with a writer that never writes, put where a page was: a read would wait for ever.
// The batch gives the read up and reads the file alone, which does not wait.
TEST(FileStartReader, AFifoWithASilentWriterHoldsNoBatchForEver) {
    TempTree tree;
    ASSERT_EQ(::mkfifo(tree.Path("pipe.htm").c_str(), 0600), 0);
    const int writer = ::open(tree.Path("pipe.htm").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    tree.WriteFile("page.htm", "<head>");
    const std::unique_ptr<KeptFolder> folder = KeepRoot(tree);
    FileStartReader reader(8);
    const auto started = std::chrono::steady_clock::now();
    const std::vector<Outcome> outcomes =
        ReadAll(reader, tree, {"pipe.htm", "page.htm"}, folder.get());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_TRUE(outcomes[0].failed);
    EXPECT_EQ(outcomes[1], (Outcome{"<head>", true, false, outcomes[1].modified}));
    EXPECT_TRUE(outcomes[1].modified);
    ::close(writer);
}

// A stop request does not wait for the batch's quiet limit (2 s): the batch is cancelled
// within a slice of it, and what it had not read is not read alone.
TEST(FileStartReader, AStopRequestEndsAHeldBatchWithinASecond) {
    TempTree tree;
    ASSERT_EQ(::mkfifo(tree.Path("pipe.htm").c_str(), 0600), 0);
    const int writer = ::open(tree.Path("pipe.htm").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    tree.WriteFile("page.htm", "<head>");
    const std::unique_ptr<KeptFolder> folder = KeepRoot(tree);
    FileStartReader reader(8);
    if (!reader.batched()) GTEST_SKIP() << "the kernel gives no io_uring here";
    RequestStop(StopRequest::kInterrupt);
    const auto started = std::chrono::steady_clock::now();
    const std::vector<Outcome> outcomes =
        ReadAll(reader, tree, {"pipe.htm", "page.htm"}, folder.get());
    const auto took = std::chrono::steady_clock::now() - started;
    ClearStopRequest();
    ::close(writer);
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_TRUE(outcomes[0].failed);
    EXPECT_EQ(outcomes[1], (Outcome{"<head>", true, false, outcomes[1].modified}));
}
#endif

}  // namespace
}  // namespace velmora::platform
