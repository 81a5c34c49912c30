// Windows behaviour of the page search and the list writer that only a Windows system shows:
// locked, read-only and hidden lists, names Windows refuses, long paths, roots, junctions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>
#include <vector>

#include "list/atomic_file.h"
#include "list/list_writer.h"
#include "platform/directory.h"
#include "platform/utf16.h"
#include "platform/windows_path.h"
#include "run/page_search.h"
#include "run/run_command.h"
#include "run/url_list.h"
#include "support/page_paths.h"
#include "support/temp_tree.h"
#include "support/text_list.h"
#include "text/text.h"
#include "texts/files.h"
#include "texts/run_report.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::TempTree;

class RecordingReporter final : public RunReporter {
  public:
    void AddLogLine(const LogLine& line) override { lines.push_back(line.text); }
    std::vector<std::string> lines;
};

DWORD Attributes(const TempTree& tree, const std::string& relative) {
    return ::GetFileAttributesW(ToWide(tree.Path(relative)).c_str());
}

void SetAttributes(const TempTree& tree, const std::string& relative, DWORD attributes) {
    ASSERT_TRUE(::SetFileAttributesW(ToWide(tree.Path(relative)).c_str(), attributes));
}

UrlListResult BuildList(const TempTree& tree, const std::string& file_name = "sitemap.txt") {
    return testing::BuildTextList(tree.root(), "htm", ExclusionPatterns, "https://s.example/",
                                  file_name);
}

TEST(WindowsFiles, ListHeldOpenByAnotherProgramGivesAClearErrorAndStaysAsItWas) {
    TempTree tree;
    tree.WriteFile("index.htm");
    tree.WriteFile("sitemap.txt", "old\r\n");
    // As an editor holds a file: shared for reading only, so it may not be replaced.
    const HANDLE held = ::CreateFileW(ToWide(tree.Path("sitemap.txt")).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        BuildList(tree);
        ADD_FAILURE() << "no error";
    } catch (const WriteError& error) {
        EXPECT_THAT(error.what(), HasSubstr("«" + tree.Path("sitemap.txt") + "»: "));
    }
    ::CloseHandle(held);
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), "old\r\n");
    EXPECT_THAT(tree.Names(), ElementsAre("index.htm", "sitemap.txt"));
}

TEST(WindowsFiles, ReadOnlyListIsReplacedAndStaysReadOnly) {
    TempTree tree;
    tree.WriteFile("index.htm");
    tree.WriteFile("sitemap.txt", "old\r\n");
    SetAttributes(tree, "sitemap.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(BuildList(tree).count, 1);
    const DWORD attributes = Attributes(tree, "sitemap.txt");
    SetAttributes(tree, "sitemap.txt", FILE_ATTRIBUTE_NORMAL);  // so the tree can go
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
              DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN});
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), "https://s.example/index.htm\r\n");
    EXPECT_THAT(tree.Names(), ElementsAre("index.htm", "sitemap.txt"));
}

TEST(WindowsFiles, HiddenListStaysHiddenWithTheNewUrls) {
    TempTree tree;
    tree.WriteFile("index.htm");
    tree.WriteFile("sitemap.txt", "old\r\n");
    SetAttributes(tree, "sitemap.txt", FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(BuildList(tree).count, 1);
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), "https://s.example/index.htm\r\n");
    const DWORD attributes = Attributes(tree, "sitemap.txt");
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(WindowsFiles, ListNamesWindowsRefusesAreReportedAndNothingIsWritten) {
    const struct {
        const char* name;
        windows_path::NameError reason;
    } rows[] = {
        {"a<b.txt", windows_path::NameError::kForbiddenCharacter},
        {"what?.txt", windows_path::NameError::kForbiddenCharacter},
        {"a|b.txt", windows_path::NameError::kForbiddenCharacter},
        {"CON", windows_path::NameError::kDeviceName},
        {"NUL.txt", windows_path::NameError::kDeviceName},
        {"sub\\aux.txt", windows_path::NameError::kDeviceName},
        {"list.txt.", windows_path::NameError::kTrailingDotOrSpace},
    };
    for (const auto& row : rows) {
        TempTree tree;
        tree.WriteFile("index.htm");
        tree.MakeDir("sub");
        const std::string reason =
            std::error_code(static_cast<int>(row.reason), windows_path::NameErrorCategory())
                .message();
        try {
            BuildList(tree, row.name);
            ADD_FAILURE() << row.name << ": no error";
        } catch (const WriteError& error) {
            EXPECT_EQ(error.path(), tree.Path(row.name)) << row.name;
            EXPECT_EQ(error.reason(), reason) << row.name;
            EXPECT_EQ(std::string(error.what()),
                      FillTemplate(texts::kFileNotWritten, {tree.Path(row.name), reason}))
                << row.name;
        }
        EXPECT_THAT(tree.Names(), ElementsAre("index.htm", "sub")) << row.name;
        EXPECT_THAT(tree.Names("sub"), ElementsAre()) << row.name;
    }
}

TEST(WindowsFiles, PathsLongerThan260CharactersAreWalkedAndWritten) {
    TempTree tree;
    std::string deep;
    for (int i = 0; deep.size() < 300; ++i)
        deep += "folder-with-a-long-name-" + std::to_string(i) + "\\";
    tree.WriteFile(deep + "page.htm");
    ASSERT_GT(tree.Path(deep).size(), 300u);
    // The list file itself deep down, too.
    const UrlListResult result = testing::BuildTextList(tree.Path(deep), "htm", ExclusionPatterns,
                                                        "https://s.example/", "sitemap.txt");
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(tree.ReadFile(deep + "sitemap.txt"), "https://s.example/page.htm\r\n");

    EXPECT_THAT(testing::FindPagePaths(tree.root(), "htm", ExclusionPatterns).paths,
                ElementsAre(tree.Path(deep + "page.htm")));
}

TEST(WindowsFiles, FolderWithSlashesOrRelativeIsShownWithBackslashes) {
    TempTree tree;
    tree.WriteFile("site\\docs\\a.htm");
    std::string slashed = tree.Path("site");
    for (char& c : slashed) {
        if (c == '\\') c = '/';
    }
    RecordingReporter reporter;
    const RunSummary slashed_run =
        RunSiteList({slashed, "htm", "https://s.example", "sitemap.txt"}, reporter);
    EXPECT_EQ(slashed_run.report.folder, tree.Path("site\\"));
    EXPECT_THAT(reporter.lines,
                ElementsAre("...", FillTemplate(texts::kResult, {tree.Path("site\\"), 1LL}),
                            FillTemplate(texts::kListWritten,
                                         {tree.Path("site\\sitemap.txt"), texts::kFormatText})));
    EXPECT_EQ(tree.ReadFile("site\\sitemap.txt"), "https://s.example/docs/a.htm\r\n");

    // A folder relative to the current one.
    wchar_t previous[MAX_PATH];
    ASSERT_NE(::GetCurrentDirectoryW(MAX_PATH, previous), 0u);
    ASSERT_TRUE(::SetCurrentDirectoryW(ToWide(tree.root()).c_str()));
    RecordingReporter relative;
    const RunSummary relative_run =
        RunSiteList({"site", "htm", "https://s.example", "list.txt"}, relative);
    ::SetCurrentDirectoryW(previous);
    EXPECT_EQ(relative_run.report.folder, "site\\");
    EXPECT_THAT(relative.lines, ElementsAre("...", FillTemplate(texts::kResult, {"site\\", 1LL}),
                                            FillTemplate(texts::kListWritten,
                                                         {"site\\list.txt", texts::kFormatText})));
    EXPECT_EQ(tree.ReadFile("site\\list.txt"), "https://s.example/docs/a.htm\r\n");
}

TEST(WindowsFiles, DriveRootIsReadAndIsItsOwnParent) {
    platform::DirectoryReader root;
    ASSERT_TRUE(root.Open("C:\\"));
    platform::DirectoryEntry entry;
    bool any = false;
    while (root.Next(entry)) any = any || entry.name == "windows" || entry.name == "Windows";
    EXPECT_TRUE(any) << "C:\\ lists no windows folder";
    const auto root_id = root.Id();
    ASSERT_TRUE(root_id);

    platform::DirectoryReader windows;
    ASSERT_EQ(windows.OpenChild(root, "windows"), platform::OpenStatus::kOpened);
    platform::DirectoryReader parent;
    ASSERT_EQ(parent.OpenParent(windows), platform::OpenStatus::kOpened);
    EXPECT_EQ(parent.Id(), root_id);
    platform::DirectoryReader above_root;
    ASSERT_EQ(above_root.OpenParent(root), platform::OpenStatus::kOpened);
    EXPECT_EQ(above_root.Id(), root_id);
}

// A junction (mount point) from `link` to the folder `target`, made with the documented
// reparse-point call; false where the file system cannot hold one.
bool MakeJunction(const std::string& link, const std::string& target) {
    if (!::CreateDirectoryW(ToWide(link).c_str(), nullptr)) return false;
    const HANDLE handle =
        ::CreateFileW(ToWide(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const std::wstring substitute = L"\\??\\" + ToWide(target);
    const std::wstring print = ToWide(target);
    const auto substitute_bytes = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
    const auto print_bytes = static_cast<WORD>(print.size() * sizeof(wchar_t));
    // REPARSE_DATA_BUFFER's mount-point form, laid out by hand: MinGW lacks the struct.
    std::vector<BYTE> buffer(std::size_t{20} + substitute_bytes + print_bytes, 0);
    const auto put16 = [&buffer](std::size_t at, WORD value) {
        buffer[at] = static_cast<BYTE>(value & 0xFF);
        buffer[at + 1] = static_cast<BYTE>(value >> 8);
    };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    for (std::size_t i = 0; i < 4; ++i) buffer[i] = static_cast<BYTE>(tag >> (8 * i));
    put16(4, static_cast<WORD>(buffer.size() - 8));
    put16(8, 0);
    put16(10, substitute_bytes);
    put16(12, static_cast<WORD>(substitute_bytes + 2));
    put16(14, print_bytes);
    std::memcpy(buffer.data() + 16, substitute.data(), substitute_bytes);
    std::memcpy(buffer.data() + 16 + substitute_bytes + 2, print.data(), print_bytes);
    DWORD returned = 0;
    const BOOL made =
        ::DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(),
                          static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
    ::CloseHandle(handle);
    if (!made) ::RemoveDirectoryW(ToWide(link).c_str());
    return made != FALSE;
}

TEST(WindowsFiles, JunctionBackToAnAncestorIsNotEnteredAgain) {
    TempTree tree;
    tree.WriteFile("index.htm");
    tree.WriteFile("sub\\page.htm");
    std::string root = tree.root();
    root.pop_back();
    if (!MakeJunction(tree.Path("sub\\loop"), root)) {
        GTEST_SKIP() << "this file system cannot make junctions (Wine cannot)";
    }
    EXPECT_THAT(
        testing::FindPagePaths(tree.root(), "htm", ExclusionPatterns).paths,
        ::testing::UnorderedElementsAre(tree.Path("index.htm"), tree.Path("sub\\page.htm")));
    ::RemoveDirectoryW(ToWide(tree.Path("sub\\loop")).c_str());
}

// Windows ignores the case of ASCII letters: a part another spelling of the list's name gave is
// the same list's, and the log names it as the folder holds it.
TEST(WindowsFiles, StalePartOfTheListsNameInOtherLettersIsRemoved) {
    TempTree tree;
    tree.WriteFile("SiteMap-3.TXT", "https://example.org/old.htm\r\n");
    tree.WriteFile("SiteMap-4.TXT", "notes\r\n");
    platform::Directory root;
    ASSERT_FALSE(root.Open(tree.root()));
    ListOptions options;
    options.split = true;
    ListWriter writer(root, tree.root(), "sitemap.txt", "https://example.org/", '\\', options);
    writer.Add("https://example.org/a.htm", std::nullopt);
    const ListSummary summary = writer.Commit();
    EXPECT_THAT(summary.removed_part_names, ElementsAre("SiteMap-3.TXT"));
    EXPECT_THAT(tree.Names(), ElementsAre("SiteMap-4.TXT", "sitemap-1.txt"));
}

}  // namespace
}  // namespace velmora
