// Runs of a list one after another: a split XML list switches the whole set at once, and once a
// list is in place the files of the same list that it no longer uses go (the parts an old index
// listed, text parts past the new count, the unsplit text list a split one replaces), and nothing
// else: files of those names that hold no list, links and other folders stay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>

#include "platform/utf16.h"
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <map>
#include <optional>
#include <set>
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

// One run of `count` pages into the list `name` (below the tree) in `format`.
ListSummary WriteList(const TempTree& tree, const std::string& name, ListFormat format, bool split,
                      long long count) {
    platform::Directory root;
    EXPECT_FALSE(root.Open(tree.root()));
    ListOptions options = format == ListFormat::kXml ? testing::XmlOptions() : ListOptions{};
    options.split = split;
    ListWriter writer(root, tree.root(), name, kSite, '/', options);
    for (long long i = 1; i <= count; ++i) {
        writer.Add(std::string(kSite) + "p" + std::to_string(i) + ".htm", 1797321678);
    }
    return writer.Commit();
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

// A text list as an earlier run wrote it.
constexpr const char* kOldTextList =
    "https://example.org/old.htm\r\nhttps://example.org/o2.htm\r\n";

TEST(StaleParts, ListInPlaceRemovesOnlyTheTextListsOfItsOwnPartNamesItNoLongerUses) {
    const struct {
        const char* trace;
        bool split;                    // the new run: text, 3 pages, one part when split
        std::vector<std::string> old;  // text lists an earlier run left, by name
        std::vector<std::string> removed;
    } rows[] = {
        {"shrunk split list, a part the user removed between",
         true,
         {"sitemap-1.txt", "sitemap-2.txt", "sitemap-4.txt"},
         {"sitemap-2.txt", "sitemap-4.txt"}},
        {"split list run unsplit",
         false,
         {"sitemap-1.txt", "sitemap-2.txt"},
         {"sitemap-1.txt", "sitemap-2.txt"}},
        {"unsplit list run split", true, {"sitemap.txt"}, {"sitemap.txt"}},
        {"names no run of this list writes",
         false,
         {"sitemap-02.txt", "sitemap-0.txt", "sitemap-x.txt", "sitemap-2.xml", "sitemap-2.txt.gz",
          "other-2.txt", "sitemap-2"},
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.trace);
        TempTree tree;
        for (const std::string& name : row.old) tree.WriteFile(name, kOldTextList);
        // Files of part names that hold no list this program writes.
        const std::vector<std::pair<std::string, std::string>> foreign = {
            {"sitemap-5.txt", "notes\r\n"},
            {"sitemap-6.txt", ""},
            {"sitemap-7.txt", "https://example.org/a b.htm\r\n"},
            {"sitemap-8.txt", "https://example.org/a.htm"},
            {"sitemap-9.txt", "ftp://example.org/a.htm\r\n"},
            {"sitemap-10.txt", "https://example.org/a.htm\r\n\r\n"},
        };
        for (const auto& [name, text] : foreign) tree.WriteFile(name, text);
        tree.MakeDir("sitemap-11.txt");
        tree.WriteFile("sub/sitemap-3.txt", kOldTextList);  // another folder's list

        const ListSummary summary = WriteList(tree, "sitemap.txt", ListFormat::kText, row.split, 3);
        EXPECT_EQ(summary.removed_part_names, row.removed);
        EXPECT_THAT(summary.part_removal_failures, ::testing::IsEmpty());
        std::set<std::string> expected = {row.split ? "sitemap-1.txt" : "sitemap.txt",
                                          "sitemap-11.txt", "sub"};
        for (const std::string& name : row.old) {
            if (std::find(row.removed.begin(), row.removed.end(), name) == row.removed.end()) {
                expected.insert(name);
            }
        }
        for (const auto& [name, text] : foreign) {
            expected.insert(name);
            EXPECT_EQ(tree.ReadFile(name), text) << name;
        }
        EXPECT_THAT(tree.Names(), ::testing::UnorderedElementsAreArray(expected));
        EXPECT_TRUE(tree.Exists("sub/sitemap-3.txt"));
    }
}

TEST(StaleParts, ShrinkingRunsRemoveTheLaterPartsTheyNoLongerWrite) {
    const struct {
        const char* folder;  // "" or ending with "/"
        const char* name;
        ListFormat format;
        bool split_again;  // the second run split too, or not
    } rows[] = {
        {"", "sitemap.txt", ListFormat::kText, true},
        {"maps/", "site map.txt.gz", ListFormat::kText, true},
        {"maps/", "site map.txt.gz", ListFormat::kText, false},
        {"", "sitemap.xml", ListFormat::kXml, true},
        {"maps/", "site map.xml.gz", ListFormat::kXml, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + (row.split_again ? " split" : " unsplit"));
        TempTree tree;
        const std::string folder = row.folder;
        const std::string list = folder + row.name;
        const bool text = row.format == ListFormat::kText;
        if (!folder.empty()) tree.MakeDir(folder);
        WriteList(tree, list, row.format, true, kMaxUrlsPerList + 1);
        const std::vector<std::string> first = tree.Names(folder);
        ASSERT_EQ(first.size(), text ? 2U : 3U);

        const ListSummary summary = WriteList(tree, list, row.format, row.split_again, 3);
        std::vector<std::string> stale;
        for (const std::string& name : first) {
            const bool kept =
                text ? row.split_again && name == PartFileName(row.name, 1) : name == row.name;
            if (!kept) stale.push_back(folder + name);
        }
        EXPECT_EQ(Sorted(summary.removed_part_names), stale);
        for (const std::string& name : stale) EXPECT_FALSE(tree.Exists(name)) << name;
        EXPECT_EQ(tree.Names(folder).size(), row.split_again && !text ? 2U : 1U);
    }
}

#if !defined(_WIN32)  // links need a privilege on Windows
TEST(StaleParts, LinkOrFifoOfAPartsNameAndTheFileItNamesStay) {
    TempTree tree;
    tree.WriteFile("notes.txt", kOldTextList);
    tree.MakeSymlink("sitemap-2.txt", "notes.txt");
    tree.MakeSymlink("sitemap-3.txt", "/dev/null");
    ASSERT_EQ(::mkfifo(tree.Path("sitemap-4.txt").c_str(), 0644), 0);
    const ListSummary summary = WriteList(tree, "sitemap.txt", ListFormat::kText, true, 3);
    EXPECT_THAT(summary.removed_part_names, ::testing::IsEmpty());
    EXPECT_EQ(tree.ReadFile("sitemap-2.txt"), kOldTextList);
    EXPECT_EQ(tree.ReadFile("notes.txt"), kOldTextList);
    EXPECT_THAT(tree.Names(), ElementsAreArray({"notes.txt", "sitemap-1.txt", "sitemap-2.txt",
                                                "sitemap-3.txt", "sitemap-4.txt"}));
}
#endif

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

TEST(StaleParts, PartThatCannotBeRemovedIsAFailureRecordedAfterTheListIsInPlace) {
    TempTree tree;
    tree.WriteFile("sitemap-2.txt", kOldTextList);
    const UnreplaceableFile held(tree.Path("sitemap-2.txt"));
    if (!held.held()) GTEST_SKIP() << "this file system cannot refuse to remove a file";
    const ListSummary summary = WriteList(tree, "sitemap.txt", ListFormat::kText, true, 3);
    EXPECT_THAT(summary.removed_part_names, ::testing::IsEmpty());
    ASSERT_EQ(summary.part_removal_failures.size(), 1U);
    EXPECT_EQ(summary.part_removal_failures[0].name, "sitemap-2.txt");
    EXPECT_FALSE(summary.part_removal_failures[0].reason.empty());
    EXPECT_TRUE(tree.ReadFile("sitemap-1.txt").has_value());
}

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
