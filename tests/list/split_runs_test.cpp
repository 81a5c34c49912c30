// Runs of a split XML list one after another: each switches the whole set at once, and nothing
// but the parts an old index listed is ever removed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>

#include "platform/utf16.h"
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "list/atomic_file.h"
#include "list/list_writer.h"
#include "platform/directory.h"
#include "support/sitemap_files.h"
#include "support/temp_tree.h"

namespace velmora {
namespace {

using ::testing::ElementsAreArray;
using testing::TempTree;

constexpr const char* kSite = "https://example.org/";

// One split XML run of `count` pages into the list `name` (below the tree; .gz compressed).
void WriteRun(const TempTree& tree, const std::string& name, long long count) {
    platform::Directory root;
    ASSERT_FALSE(root.Open(tree.root()));
    ListOptions options = testing::XmlOptions();
    options.split = true;
    ListWriter writer(root, tree.root(), name, kSite, '/', options);
    for (long long i = 1; i <= count; ++i) {
        writer.Add(std::string(kSite) + "p" + std::to_string(i) + ".htm", 1797321678);
    }
    writer.Commit();
}

std::optional<std::string> ReadList(const TempTree& tree, const std::string& name) {
    return name.ends_with(".gz") ? testing::ReadGzipFile(tree.Path(name)) : tree.ReadFile(name);
}

// The parts the index `name` lists, as paths below the tree, each with its bytes (nullopt when
// it is missing).
std::map<std::string, std::optional<std::string>> ListedParts(const TempTree& tree,
                                                              const std::string& name) {
    std::map<std::string, std::optional<std::string>> parts;
    const std::string index = ReadList(tree, name).value_or("");
    const std::string open = std::string("<loc>") + kSite;
    for (auto at = index.find(open); at != std::string::npos; at = index.find(open, at + 1)) {
        const std::size_t start = at + open.size();
        std::string part = index.substr(start, index.find("</loc>", start) - start);
        // The only encoded character these names hold.
        for (auto space = part.find("%20"); space != std::string::npos; space = part.find("%20")) {
            part.replace(space, 3, " ");
        }
        parts[part] = tree.ReadFile(part);
    }
    return parts;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

std::string LastName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

TEST(SplitXmlRuns, TwoRunsInARowLeaveOnlyTheSecondRunsPartsAndIndex) {
    const struct {
        const char* folder;  // where the list goes, "" or ending with "/"
        const char* name;    // the list's last name
        const char* older_part;
    } rows[] = {
        {"", "sitemap.xml", "sitemap-1.xml"},
        {"maps/", "site map.xml.gz", "site map-1.xml.gz"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempTree tree;
        const std::string folder = row.folder;
        const std::string list = folder + row.name;
        // Files of these names are not this program's parts: an earlier version's part, notes.
        tree.WriteFile(folder + "sitemap-notes.xml", "notes");
        tree.WriteFile(folder + row.older_part, "older part");
        WriteRun(tree, list, kMaxUrlsPerList + 1);
        const auto first = ListedParts(tree, list);
        ASSERT_EQ(first.size(), 2U);

        WriteRun(tree, list, 3);
        const auto second = ListedParts(tree, list);
        ASSERT_EQ(second.size(), 1U);
        const std::string part = second.begin()->first;
        EXPECT_TRUE(second.begin()->second.has_value()) << part;
        EXPECT_FALSE(first.contains(part)) << part;
        EXPECT_THAT(tree.Names(folder),
                    ElementsAreArray(
                        Sorted({"sitemap-notes.xml", row.older_part, row.name, LastName(part)})));
        EXPECT_EQ(tree.ReadFile(folder + "sitemap-notes.xml"), "notes");
        EXPECT_EQ(tree.ReadFile(folder + row.older_part), "older part");
    }
}

// Makes the system refuse to replace a file, as a kill just before the index's rename would
// leave things: Windows cannot rename over a file another program holds open without sharing
// deletion; Linux refuses even root to replace an immutable file.
class UnreplaceableFile {
  public:
    explicit UnreplaceableFile(const std::string& path) {
#if defined(_WIN32)
        handle_ = ::CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
        held_ = handle_ != INVALID_HANDLE_VALUE;
#else
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            held_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
#endif
    }
    ~UnreplaceableFile() {
#if defined(_WIN32)
        if (held_) ::CloseHandle(handle_);
#else
        int flags = 0;
        if (held_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) ::close(fd_);
#endif
    }
    UnreplaceableFile(const UnreplaceableFile&) = delete;
    UnreplaceableFile& operator=(const UnreplaceableFile&) = delete;

    bool held() const { return held_; }

  private:
    bool held_ = false;
#if defined(_WIN32)
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
};

TEST(SplitXmlRuns, RunStoppedBeforeItsIndexIsNamedLeavesTheOldIndexWithAllItsParts) {
    TempTree tree;
    tree.WriteFile("sitemap-notes.xml", "notes");
    WriteRun(tree, "sitemap.xml", kMaxUrlsPerList + 1);
    const std::optional<std::string> old_index = tree.ReadFile("sitemap.xml");
    const auto old_parts = ListedParts(tree, "sitemap.xml");
    ASSERT_EQ(old_parts.size(), 2U);
    const std::vector<std::string> names_before = tree.Names();
    {
        const UnreplaceableFile index(tree.Path("sitemap.xml"));
        if (!index.held()) GTEST_SKIP() << "this file system cannot refuse to replace a file";
        // The new parts are named, then the index's rename fails.
        EXPECT_THROW(WriteRun(tree, "sitemap.xml", kMaxUrlsPerList + 1), WriteError);
    }
    // Compared as booleans: a failure should not print megabytes.
    EXPECT_TRUE(tree.ReadFile("sitemap.xml") == old_index);
    EXPECT_TRUE(ListedParts(tree, "sitemap.xml") == old_parts);  // all still there
    EXPECT_EQ(tree.Names(), names_before);  // the new parts went again: nothing lists them

    // The next run switches to its own parts.
    WriteRun(tree, "sitemap.xml", 3);
    const auto parts = ListedParts(tree, "sitemap.xml");
    ASSERT_EQ(parts.size(), 1U);
    EXPECT_THAT(tree.Names(), ElementsAreArray(Sorted({LastName(parts.begin()->first),
                                                       "sitemap-notes.xml", "sitemap.xml"})));
}

}  // namespace
}  // namespace velmora
