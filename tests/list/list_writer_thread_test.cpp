#include "list/list_writer_thread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "list/atomic_file.h"
#include "list/list_writer.h"
#include "platform/directory.h"
#include "support/os_limits.h"
#include "support/sitemap_files.h"
#include "support/temp_tree.h"

namespace velmora {
namespace {

using testing::W3cDateTime;

using ::testing::ElementsAre;
using testing::TempTree;
using testing::XmlOptions;

constexpr const char* kSite = "https://example.org/";

std::string Entry(const std::string& url, UnixTime time) {
    return "<url><loc>" + url + "</loc><lastmod>" + W3cDateTime(time) + "</lastmod></url>\n";
}

// Pages in several folders, each with a time of its own; the thread asks the times of every
// other page through folders whose readers are gone, the walk gives the rest.
TEST(ListWriterThread, WritesEveryEntryInOrderWithItsOwnTime) {
    TempTree tree;
    struct Page {
        std::string folder;
        std::string name;
        UnixTime time;
    };
    std::vector<Page> pages;
    for (int f = 0; f < 12; ++f) {
        for (int p = 0; p < 40; ++p) {
            Page page{"d" + std::to_string(f) + "/", "p" + std::to_string(p) + ".htm",
                      1700000000 + f * 100000 + p * 7};
            tree.WriteFile(page.folder + page.name);
            tree.SetModificationTime(page.folder + page.name, page.time);
            pages.push_back(page);
        }
    }
    std::vector<std::shared_ptr<const platform::KeptFolder>> kept;
    for (int f = 0; f < 12; ++f) {
        platform::DirectoryReader reader;
        ASSERT_TRUE(reader.Open(tree.Path("d" + std::to_string(f) + "/")));
        kept.push_back(reader.Keep());
        ASSERT_NE(kept.back(), nullptr);
    }
    platform::Directory root;
    ASSERT_FALSE(root.Open(tree.root()));
    ListWriter writer(root, tree.root(), "sitemap.xml", kSite, '/', XmlOptions());
    std::string expected = testing::kUrlsetHead;
    {
        ListWriterThread thread(writer);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const Page& page = pages[i];
            const std::string url = kSite + page.folder + page.name;
            if (i % 2 == 0) {
                thread.AddAskingTime(url, kept[i / 40], page.name);
            } else {
                thread.Add(url, page.time);
            }
            expected += Entry(url, page.time);
        }
        thread.Finish();
    }
    writer.Commit();
    expected += "</urlset>\n";
    EXPECT_TRUE(tree.ReadFile("sitemap.xml") == expected);
}

#if !defined(_WIN32)  // POSIX only: the file-size limit
// The write fails on the thread; the walk hears of it at its next call, and a full queue does
// not keep it waiting for room that never comes.
TEST(ListWriterThread, FailureOnTheThreadReachesTheWalkAndReplacesNothing) {
    TempTree tree;
    tree.WriteFile("sitemap.txt", "old list");
    {
        const testing::ScopedFileSizeLimit limit(64 * 1024);
        platform::Directory root;
        ASSERT_FALSE(root.Open(tree.root()));
        ListWriter writer(root, tree.root(), "sitemap.txt", kSite, '/', ListOptions{});
        ListWriterThread thread(writer);
        EXPECT_THROW(
            {
                for (int i = 0; i < 200000; ++i) {
                    thread.Add(kSite + std::string(100, 'x') + std::to_string(i), std::nullopt);
                }
                thread.Finish();
            },
            WriteError);
    }
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), "old list");
    EXPECT_THAT(tree.Names(), ElementsAre("sitemap.txt"));
}
#endif

}  // namespace
}  // namespace velmora
