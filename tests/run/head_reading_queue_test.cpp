#include "run/head_reading_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/directory.h"
#include "platform/paths.h"
#include "platform/queries.h"
#include "support/temp_tree.h"

namespace velmora {
namespace {

using testing::TempTree;

// One page in each of many folders, every page added with its folder kept open: the queue holds
// only a few of the folders at once (a batch being filled would hold 64) and opens the pages of
// the others by their paths; each page is judged and timed as its own, in the order added.
TEST(HeadReadingQueue, HoldsFewFoldersOpenAndOpensTheOtherPagesByPath) {
    TempTree tree;
    constexpr int kFolders = 150;
    const auto page_of = [](int folder) {
        return "d" + std::to_string(folder) + platform::kPathSeparator + "p.htm";
    };
    for (int f = 0; f < kFolders; ++f) {
        tree.WriteFile(page_of(f), f % 3 == 0 ? "<meta name=robots content=noindex>" : "<title>");
        tree.SetModificationTime(page_of(f), 1600000000 + f);
    }
    struct Handed {
        std::string relative_path;
        page::PageReason reason;
        std::optional<std::int64_t> modified;
        bool folder_released;
    };
    std::vector<Handed> handed;
    const std::size_t most_held = std::min<std::size_t>(32, platform::MaxOpenDirectories() / 16);
    std::size_t most_alive = 0;
    {
        HeadReadingQueue queue(
            [&](HeadJob& job) {
                handed.push_back(
                    {job.relative_path, job.verdict.reason, job.modified, job.folder == nullptr});
            },
            tree.root(), HeadUse{});
        std::vector<std::weak_ptr<const platform::KeptFolder>> folders;
        for (int f = 0; f < kFolders; ++f) {
            platform::DirectoryReader reader;
            ASSERT_TRUE(reader.Open(tree.Path("d" + std::to_string(f))));
            std::shared_ptr<const platform::KeptFolder> kept = reader.Keep();
            ASSERT_NE(kept, nullptr);
            folders.push_back(kept);
            HeadJob job;
            job.folder = std::move(kept);
            job.relative_path = page_of(f);
            job.file_url = "https://s.org/d" + std::to_string(f) + "/p.htm";
            job.ask_time = true;
            queue.Add(std::move(job));
            const auto alive = std::count_if(folders.begin(), folders.end(),
                                             [](const auto& folder) { return !folder.expired(); });
            most_alive = std::max(most_alive, static_cast<std::size_t>(alive));
        }
        queue.Finish();
    }
    // Reached as the first batch fills, and never passed.
    EXPECT_EQ(most_alive, most_held);
    ASSERT_EQ(handed.size(), static_cast<std::size_t>(kFolders));
    for (int f = 0; f < kFolders; ++f) {
        const Handed& page = handed[static_cast<std::size_t>(f)];
        SCOPED_TRACE(page_of(f));
        EXPECT_EQ(page.relative_path, page_of(f));
        EXPECT_EQ(page.reason, f % 3 == 0 ? page::PageReason::kNoindex : page::PageReason::kListed);
        EXPECT_EQ(page.modified, 1600000000 + f);
        EXPECT_TRUE(page.folder_released);
    }
}

}  // namespace
}  // namespace velmora
