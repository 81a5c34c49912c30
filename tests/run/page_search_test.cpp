#include "run/page_search.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/directory.h"
#include "platform/paths.h"
#include "platform/run_interrupted.h"
#include "platform/stop_request.h"
#include "run/page_filter.h"
#include "run/run_command.h"
#include "support/folder_chain.h"
#include "support/os_limits.h"
#include "support/page_paths.h"
#include "support/temp_tree.h"
#include "text/pattern_list.h"
#include "walk/page_extensions.h"
#include "walk/read_ahead.h"
#include "walk/read_ahead_test_seam.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::TempTree;
using ::testing::UnorderedElementsAre;

struct ExtensionCase {
    std::string file_name;
    std::string extension;
    bool expected;
};

void PrintTo(const ExtensionCase& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.file_name) << " / "
         << ::testing::PrintToString(row.extension);
}

class PageExtensionsTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(PageExtensionsTest, ComparesTheLastExtensionIgnoringAsciiCase) {
    EXPECT_EQ(PageExtensions(GetParam().extension).Matches(GetParam().file_name),
              GetParam().expected)
        << GetParam().file_name << " / " << GetParam().extension;
}

INSTANTIATE_TEST_SUITE_P(
    PageSearch, PageExtensionsTest,
    ::testing::Values(
        ExtensionCase{"index.htm", "htm", true}, ExtensionCase{"index.HTM", "htm", true},
        ExtensionCase{"index.htm", "HtM", true}, ExtensionCase{"archive.tar.htm", "htm", true},
        ExtensionCase{"index.html", "htm", false}, ExtensionCase{"index.ht", "htm", false},
        ExtensionCase{"htm", "htm", false}, ExtensionCase{"index.", "htm", false},
        ExtensionCase{"index.htm.bak", "htm", false},
        // The extension is taken as typed: a leading dot matches nothing.
        ExtensionCase{"index.htm", ".htm", false}, ExtensionCase{"index..htm", ".htm", false},
        // Only a-z fold: "Ф" and "ф" are different.
        ExtensionCase{"page.ф", "Ф", false}, ExtensionCase{"page.ф", "ф", true},
        // Several, separated by "|" or ",", spaces around them ignored; each as one is.
        ExtensionCase{"a.HTML", "htm|html", true}, ExtensionCase{"a.htm", "htm|html", true},
        ExtensionCase{"a.pdf", "htm, html , pdf", true}, ExtensionCase{"a.pdf", "htm,html", false},
        ExtensionCase{"a.htm", "|htm|", true}, ExtensionCase{"a.", "htm||html", false},
        ExtensionCase{"a.htm", " htm | html", true}, ExtensionCase{"a. htm", "htm|html", false}));

TEST(PageExtensions, EmptyItemsAreNoExtensionButCounted) {
    const PageExtensions extensions("htm|| html,");
    EXPECT_THAT(extensions.items(), ElementsAre("htm", "html"));
    EXPECT_EQ(extensions.empty_items(), 2u);
    EXPECT_EQ(extensions.MatchedLength("a.HTML"), 5u);
    EXPECT_EQ(extensions.MatchedLength("a.txt"), 0u);
}

// The list is read once; each name must still match exactly where the text would.
TEST(ExclusionList, MatchesExactlyWhereThePatternTextDoes) {
    struct Case {
        const char* name;
        const char* patterns;
        bool expected;
    };
    const Case cases[] = {
        {"_vti_cnf", "|_vti_|00|", true},
        {"page100.htm", "|_vti_|00|", true},
        {"page10.htm", "|_vti_|00|", false},
        {"_VTI_CNF", "|_vti_|00|", false},
        {"xa", "|a|b", true},
        {"xb", "|a|b", false},  // an unterminated tail is no item
        {"a", "||a|", false},
        {"b", "|a||b|", false},  // nor what follows an empty one
        {"xabcx", "abc", true},
        {"a|b", "a|b", true},  // no leading bar: one pattern
        {"a", "a|b", false},
        {"anything", "", false},
        {"", "", false},
        {"anything", "|", false},
        {"Пример", "|имер|", true},
        {"ПРИМЕР", "|имер|", false},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(ExclusionList(row.patterns).Matches(row.name), row.expected)
            << row.name << " in " << row.patterns;
        EXPECT_EQ(MatchesPatternList(row.name, row.patterns), row.expected)
            << row.name << " in " << row.patterns;
    }
}

// Runs the search on the tree's root and returns the found paths below it.
struct Found {
    std::vector<std::string> pages;
    long long unreadable = 0;
    std::vector<std::string> excluded;  // the named ones
    long long pages_excluded = 0;
};

// `path` below the tree's root, with the "/" the expectations below use.
std::string Below(const TempTree& tree, const std::string& path) {
    EXPECT_EQ(path.rfind(tree.root(), 0), 0U) << path;
    std::string relative = path.substr(tree.root().size());
    for (char& c : relative) {
        if (c == platform::kPathSeparator) c = '/';
    }
    return relative;
}

Found Search(const TempTree& tree, std::string_view extension = "htm",
             std::string_view patterns = ExclusionPatterns) {
    const testing::FoundPaths walked = testing::FindPagePaths(tree.root(), extension, patterns);
    Found found;
    found.unreadable = walked.stats.folders_unreadable;
    found.pages_excluded = walked.stats.pages_excluded;
    for (const std::string& path : walked.paths) found.pages.push_back(Below(tree, path));
    for (const std::string& path : walked.stats.excluded) {
        found.excluded.push_back(Below(tree, path));
    }
    return found;
}

TEST(PageSearch, ListsPagesOfEveryFolderWithFullPaths) {
    TempTree tree;
    tree.WriteFile("index.htm");
    tree.WriteFile("UPPER.HTM");
    tree.WriteFile("docs/about.htm");
    tree.WriteFile("docs/deep/er/page.htm");
    tree.WriteFile("docs/style.css");
    tree.WriteFile("readme.html");
    EXPECT_THAT(
        testing::FindPagePaths(tree.root(), "htm", ExclusionPatterns).paths,
        UnorderedElementsAre(tree.Path("index.htm"), tree.Path("UPPER.HTM"),
                             tree.Path("docs/about.htm"), tree.Path("docs/deep/er/page.htm")));
}

TEST(PageSearch, SkipsNamesBeginningWithDotAndNeverEntersDotFolders) {
    TempTree tree;
    tree.WriteFile(".hidden.htm");
    tree.WriteFile(".htm");
    tree.WriteFile(".git/page.htm");
    tree.WriteFile("shown.htm");
    EXPECT_THAT(Search(tree).pages, ElementsAre("shown.htm"));
}

TEST(PageSearch, SkipsNamesContainingAnExclusionPatternFoldersIncluded) {
    TempTree tree;
    tree.WriteFile("_vti_cnf/index.htm");
    tree.WriteFile("_vti_cnf/sub/deep.htm");
    tree.WriteFile("x_vti_y.htm");
    tree.WriteFile("page100.htm");
    tree.WriteFile("2000.htm");
    tree.WriteFile("backup00/index.htm");
    tree.WriteFile("page10.htm");
    tree.WriteFile("_VTI_/upper.htm");  // byte-exact: another case is not the pattern
    EXPECT_THAT(Search(tree).pages, UnorderedElementsAre("page10.htm", "_VTI_/upper.htm"));
}

// The patterns may catch more than meant (every "2009" holds "00"): what they leave out is
// counted, all below an excluded folder too. A web editor's own files and dot names are no one's
// pages and stay silent.
TEST(PageSearch, CountsAndNamesExcludedPagesButNotAWebEditorsOwnFiles) {
    TempTree tree;
    tree.WriteFile("page.htm");
    tree.WriteFile("top100.htm");
    tree.WriteFile("news/ok.htm");
    tree.WriteFile("news/2009/jan.htm");
    tree.WriteFile("news/2009/sub/deep.htm");
    tree.WriteFile("news/2009/notes.txt");
    tree.WriteFile("news/2009/.draft.htm");
    tree.WriteFile("news/2009/_vti_cnf/jan.htm");
    tree.WriteFile("_vti_cnf/index.htm");
    tree.WriteFile("x_vti_00.htm");
    tree.WriteFile(".old00/p.htm");
    const Found found = Search(tree);
    EXPECT_THAT(found.pages, UnorderedElementsAre("page.htm", "news/ok.htm"));
    EXPECT_THAT(found.excluded,
                UnorderedElementsAre("top100.htm", "news/2009/jan.htm", "news/2009/sub/deep.htm"));
    EXPECT_EQ(found.pages_excluded, 3);
    EXPECT_EQ(found.unreadable, 0);
    // Only the patterns' own: with none, nothing is excluded.
    const Found unfiltered = Search(tree, "htm", "");
    EXPECT_EQ(unfiltered.pages_excluded, 0);
    EXPECT_THAT(unfiltered.excluded, IsEmpty());
    EXPECT_EQ(unfiltered.pages.size(), 8U);
}

TEST(PageSearch, NamesTheFirstExcludedPagesAndCountsTheRest) {
    TempTree tree;
    tree.WriteFile("kept.htm");
    for (int i = 1; i <= 12; ++i) tree.WriteFile("old00/p" + std::to_string(i) + ".htm");
    const Found found = Search(tree);
    EXPECT_THAT(found.pages, ElementsAre("kept.htm"));
    EXPECT_EQ(found.pages_excluded, 12);
    ASSERT_EQ(found.excluded.size(), kNamedExcludedPages);
    for (const std::string& page : found.excluded) {
        EXPECT_TRUE(page.starts_with("old00/p")) << page;
    }
    EXPECT_EQ(std::set<std::string>(found.excluded.begin(), found.excluded.end()).size(),
              kNamedExcludedPages);
}

TEST(PageSearch, PatternTextWithoutLeadingBarIsOnePattern) {
    TempTree tree;
    tree.WriteFile("xabcx.htm");
    tree.WriteFile("ab.htm");
    tree.WriteFile("a.htm");
    EXPECT_THAT(Search(tree, "htm", "abc").pages, UnorderedElementsAre("ab.htm", "a.htm"));
    // "|a|b" holds only "a".
    tree.WriteFile("b.htm");
    EXPECT_THAT(Search(tree, "htm", "|a|b").pages, UnorderedElementsAre("b.htm"));
}

TEST(PageSearch, EntersFolderWhoseNameLooksLikeAFile) {
    TempTree tree;
    tree.WriteFile("docs.old/page.htm");
    tree.WriteFile("folder.htm/inner.htm");
    EXPECT_THAT(Search(tree).pages,
                UnorderedElementsAre("docs.old/page.htm", "folder.htm/inner.htm"));
}

#if !defined(_WIN32)  // POSIX only: permission bits
TEST(PageSearch, ListsPagesWhateverTheirPermissions) {
    TempTree tree;
    tree.WriteFile("locked.htm");
    tree.SetMode("locked.htm", 0);
    tree.WriteFile("read-only.HTM");
    tree.SetMode("read-only.HTM", 0444);
    testing::ScopedPermissionChecks permission_checks;
    EXPECT_THAT(Search(tree).pages, UnorderedElementsAre("locked.htm", "read-only.HTM"));
}
#endif

#if !defined(_WIN32)  // POSIX only: FIFOs, Unix-domain sockets and /dev/null
void MakeFifo(const TempTree& tree, const std::string& relative) {
    if (::mkfifo(tree.Path(relative).c_str(), 0644) != 0) {
        throw std::system_error(errno, std::system_category(), "mkfifo " + relative);
    }
}

// A socket's name stays in the folder after the socket is closed.
void MakeSocket(const TempTree& tree, const std::string& relative) {
    const std::string path = tree.Path(relative);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) throw std::runtime_error("too long: " + path);
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!bound) throw std::system_error(error, std::system_category(), "bind " + relative);
}

// Search on a thread: a walk that opened a FIFO would wait for a writer forever. When it takes
// too long the test fails and opens the FIFOs for writing itself, so that the walk can end.
Found SearchWithoutHanging(const TempTree& tree, const std::vector<std::string>& fifos) {
    auto search = std::async(std::launch::async, [&tree] { return Search(tree); });
    if (search.wait_for(std::chrono::seconds(60)) == std::future_status::timeout) {
        ADD_FAILURE() << "the walk is waiting on a FIFO";
        while (search.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout) {
            for (const std::string& fifo : fifos) {
                const int fd = ::open(tree.Path(fifo).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) ::close(fd);
            }
        }
    }
    return search.get();
}

TEST(PageSearch, ListsRegularFilesAndLinksToThemNeverFifosSocketsOrDevices) {
    TempTree tree;
    tree.WriteFile("page.htm");
    tree.WriteFile("sub/inner.htm");
    const std::vector<std::string> fifos = {"fifo.htm", "sub/fifo.htm"};
    for (const std::string& fifo : fifos) MakeFifo(tree, fifo);
    MakeSocket(tree, "socket.htm");
    tree.MakeSymlink("page-link.htm", "page.htm");
    tree.MakeSymlink("fifo-link.htm", "fifo.htm");
    tree.MakeSymlink("socket-link.htm", "socket.htm");
    tree.MakeSymlink("null.htm", "/dev/null");
    // With the read-ahead helpers too: they read the same folders and must open none of these.
    for (const bool read_ahead : {false, true}) {
        SetReadAheadForTests(read_ahead ? ReadAheadForTests::kAlways : ReadAheadForTests::kNever);
        const Found found = SearchWithoutHanging(tree, fifos);
        EXPECT_THAT(found.pages, UnorderedElementsAre("page.htm", "page-link.htm", "sub/inner.htm"))
            << "read-ahead " << read_ahead;
        EXPECT_EQ(found.unreadable, 0);
    }
    SetReadAheadForTests(ReadAheadForTests::kMeasured);
}
#endif

TEST(PageSearch, EmptyFolderOrOnlyExcludedNamesAddsNothing) {
    TempTree tree;
    EXPECT_THAT(Search(tree).pages, IsEmpty());
    tree.WriteFile(".a.htm");
    tree.WriteFile("100.htm");
    tree.WriteFile("_vti_pvt/a.htm");
    tree.MakeDir("empty");
    const Found found = Search(tree);
    EXPECT_THAT(found.pages, IsEmpty());
    EXPECT_EQ(found.unreadable, 0);
}

// The hint at another extension needs the files the walk would not list: the read-ahead helpers,
// which drop what the visitor ignores, must keep them.
TEST(PageSearch, CountsFilesOfOtherPageExtensionsOnlyWhileNoPageIsFound) {
    TempTree tree;
    for (int folder = 0; folder < 8; ++folder) {
        const std::string name = "f" + std::to_string(folder) + "/";
        tree.WriteFile(name + "a.html");
        tree.WriteFile(name + "b.Html");
        tree.WriteFile(name + "c.php");
        tree.WriteFile(name + "d.png");
    }
    tree.WriteFile("top100.html");  // excluded: the run would not list it either
    for (const bool read_ahead : {false, true}) {
        SetReadAheadForTests(read_ahead ? ReadAheadForTests::kAlways : ReadAheadForTests::kNever);
        const SearchStats none =
            testing::FindPagePaths(tree.root(), "htm", ExclusionPatterns).stats;
        EXPECT_EQ(none.other_page_files, (std::vector<ExtensionCount>{{"html", 16}, {"php", 8}}))
            << "read-ahead " << read_ahead;
    }
    tree.WriteFile("f7/page.htm");
    for (const bool read_ahead : {false, true}) {
        SetReadAheadForTests(read_ahead ? ReadAheadForTests::kAlways : ReadAheadForTests::kNever);
        const testing::FoundPaths found =
            testing::FindPagePaths(tree.root(), "htm", ExclusionPatterns);
        EXPECT_EQ(found.paths.size(), 1U);
        EXPECT_THAT(found.stats.other_page_files, IsEmpty()) << "read-ahead " << read_ahead;
    }
    SetReadAheadForTests(ReadAheadForTests::kMeasured);
}

// Lists a tree the way the walk must: each folder's entries in the order the file system
// gives them, a subfolder's pages at the place where the subfolder was met.
void ExpectedOrder(const std::filesystem::path& folder, const std::string& prefix,
                   std::vector<std::string>& out) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory()) {
            ExpectedOrder(entry.path(), prefix + name + "/", out);
        } else if (PageExtensions("htm").Matches(name)) {
            out.push_back(prefix + name);
        }
    }
}

TEST(PageSearch, WalksDepthFirstInFileSystemOrder) {
    TempTree tree;
    for (const char* folder : {"a", "b", "c"}) {
        for (const char* sub : {"x", "y"}) {
            for (const char* page : {"1.htm", "2.htm", "3.htm"}) {
                tree.WriteFile(std::string(folder) + "/" + sub + "/" + page);
            }
            tree.WriteFile(std::string(folder) + "/" + sub + ".htm");
        }
        tree.WriteFile(std::string(folder) + ".htm");
    }
    std::vector<std::string> expected;
    ExpectedOrder(tree.root(), "", expected);
    ASSERT_EQ(expected.size(), 27U);
    EXPECT_EQ(Search(tree).pages, expected);
}

TEST(PageSearch, FollowsLinksToFoldersAndFiles) {
    VELMORA_SKIP_WITHOUT_LINKS();
    TempTree tree;
    tree.WriteFile("outside/shared.htm");
    tree.WriteFile("site/real.htm");
    tree.MakeSymlink("site/linked", "../outside");
    tree.MakeSymlink("site/alias.htm", "real.htm");
    EXPECT_THAT(testing::FindPagePaths(tree.Path("site/"), "htm", ExclusionPatterns).paths,
                UnorderedElementsAre(tree.Path("site/real.htm"), tree.Path("site/alias.htm"),
                                     tree.Path("site/linked/shared.htm")));
}

TEST(PageSearch, LinkBackToAnAncestorIsNotEnteredAgain) {
    VELMORA_SKIP_WITHOUT_LINKS();
    TempTree tree;
    tree.WriteFile("top.htm");
    tree.WriteFile("sub/inner.htm");
    tree.MakeSymlink("sub/to-root", "..");
    tree.MakeSymlink("sub/to-self", ".");
    tree.MakeSymlink("sub/absolute", tree.root());
    const Found found = Search(tree);
    EXPECT_THAT(found.pages, UnorderedElementsAre("top.htm", "sub/inner.htm"));
    EXPECT_EQ(found.unreadable, 0);
}

// The names among `names` in the order the file system gives them in the tree's root: the
// order in which the walk meets them.
std::vector<std::string> ReadOrder(const TempTree& tree, const std::vector<std::string>& names) {
    std::vector<std::string> order;
    for (const auto& entry : std::filesystem::directory_iterator(tree.root())) {
        const std::string name = entry.path().filename().string();
        if (std::find(names.begin(), names.end(), name) != names.end()) order.push_back(name);
    }
    return order;
}

// Excluding a link keeps what it leads to out of the walk; a link to a page is only a page.
TEST(PageSearch, LinksOutOfAnExcludedFolderAreNotFollowed) {
    VELMORA_SKIP_WITHOUT_LINKS();
    TempTree tree;
    tree.WriteFile("real/a.htm");
    tree.WriteFile("outside/b.htm");
    tree.WriteFile("site/old00/c.htm");
    tree.MakeSymlink("site/real", "../real");
    tree.MakeSymlink("site/old00/real", "../real");
    tree.MakeSymlink("site/old00/outside", "../../outside");
    tree.MakeSymlink("site/old00/up", "..");
    tree.MakeSymlink("site/old00/alias.htm", "c.htm");
    tree.MakeSymlink("site/mirror00", "../outside");
    const testing::FoundPaths found = testing::FindPagePaths(tree.Path("site/"), "htm", "00");
    EXPECT_THAT(found.paths, ElementsAre(tree.Path("site/real/a.htm")));
    EXPECT_THAT(found.stats.excluded, UnorderedElementsAre(tree.Path("site/old00/c.htm"),
                                                           tree.Path("site/old00/alias.htm")));
    EXPECT_EQ(found.stats.pages_excluded, 2);
}

TEST(PageSearch, AFolderReachedThroughSeveralLinksIsListedOnceWhereFirstMet) {
    VELMORA_SKIP_WITHOUT_LINKS();
    TempTree tree;
    tree.WriteFile("shared/page.htm");
    tree.MakeSymlink("one", "shared");
    tree.MakeSymlink("two", "shared");
    const std::vector<std::string> order = ReadOrder(tree, {"shared", "one", "two"});
    ASSERT_EQ(order.size(), 3U);
    const Found found = Search(tree);
    EXPECT_THAT(found.pages, ElementsAre(order[0] + "/page.htm"));
    EXPECT_EQ(found.unreadable, 0);
}

// Two sibling folders, one holding a page, the other a link to the first: the pages are
// listed once, under the path the walk met first, whichever of the two it reads first.
struct SiblingLinkCase {
    const char* what;
    bool target_read_first;      // the folder with the page comes before the link's folder
    bool listed_under_the_link;  // the page's path goes through the link
};

void PrintTo(const SiblingLinkCase& row, std::ostream* out) { *out << row.what; }

class SiblingLinkTest : public ::testing::TestWithParam<SiblingLinkCase> {};

TEST_P(SiblingLinkTest, ListsTheLinkedFolderOnce) {
    VELMORA_SKIP_WITHOUT_LINKS();
    TempTree tree;
    tree.MakeDir("m");
    tree.MakeDir("n");
    const std::vector<std::string> order = ReadOrder(tree, {"m", "n"});
    ASSERT_EQ(order.size(), 2U);
    const std::string target = GetParam().target_read_first ? order[0] : order[1];
    const std::string holder = GetParam().target_read_first ? order[1] : order[0];
    tree.WriteFile(target + "/deep/page.htm");
    tree.MakeSymlink(holder + "/link", "../" + target);
    const Found found = Search(tree);
    const std::string expected = GetParam().listed_under_the_link ? holder + "/link/deep/page.htm"
                                                                  : target + "/deep/page.htm";
    EXPECT_THAT(found.pages, ElementsAre(expected));
    EXPECT_EQ(found.unreadable, 0);
}

INSTANTIATE_TEST_SUITE_P(
    PageSearch, SiblingLinkTest,
    ::testing::Values(
        SiblingLinkCase{"link to a folder already walked lists nothing more", true, false},
        SiblingLinkCase{"link to a folder not yet walked lists it there, not again later", false,
                        true}));

// Ten folders, each holding a page and links to the other nine: every order of them is a
// path, 10! of them, unless each folder is walked once.
TEST(PageSearch, CrossLinkedFoldersAreWalkedOnceEachAndQuickly) {
    VELMORA_SKIP_WITHOUT_LINKS();
    TempTree tree;
    constexpr int kFolders = 10;
    std::vector<std::string> expected_names;
    for (int i = 0; i < kFolders; ++i) {
        const std::string folder = "d" + std::to_string(i);
        expected_names.push_back("p" + std::to_string(i) + ".htm");
        tree.WriteFile(folder + "/" + expected_names.back());
        for (int j = 0; j < kFolders; ++j) {
            if (j != i)
                tree.MakeSymlink(folder + "/l" + std::to_string(j), "../d" + std::to_string(j));
        }
    }
    auto search = std::async(std::launch::async, [&tree] { return Search(tree); });
    if (search.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        ADD_FAILURE() << "the walk of cross-linked folders is still running after 10 s";
        platform::RequestStop(platform::StopRequest::kTerminate);  // ends it at the next entry
        EXPECT_THROW(search.get(), RunInterrupted);
        platform::ClearStopRequest();
        return;
    }
    const Found found = search.get();
    std::vector<std::string> names;
    for (const std::string& page : found.pages) names.push_back(page.substr(page.rfind('/') + 1));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected_names) << ::testing::PrintToString(found.pages);
    EXPECT_EQ(found.unreadable, 0);
}

TEST(PageSearch, IgnoresDanglingAndSelfReferringLinks) {
    VELMORA_SKIP_WITHOUT_LINKS();
    TempTree tree;
    tree.WriteFile("page.htm");
    tree.MakeSymlink("gone.htm", "nowhere.htm");
    tree.MakeSymlink("gone-folder", "nowhere");
    tree.MakeSymlink("circle.htm", "circle.htm");
    const Found found = Search(tree);
    EXPECT_THAT(found.pages, ElementsAre("page.htm"));
    EXPECT_EQ(found.unreadable, 0);
}

#if !defined(_WIN32)  // POSIX only: permission bits
TEST(PageSearch, CountsFoldersThatCannotBeReadAndGoesOn) {
    TempTree tree;
    tree.WriteFile("a/before.htm");
    tree.WriteFile("locked/secret.htm");
    tree.WriteFile("no-entry/sub/secret.htm");
    tree.WriteFile("z/after.htm");
    tree.SetMode("locked", 0);
    tree.SetMode("no-entry", 0444);  // listed, but its subfolder cannot be opened
    testing::ScopedPermissionChecks permission_checks;
    ASSERT_FALSE(testing::CanListFolder(tree.Path("locked")));
    const Found found = Search(tree);
    EXPECT_THAT(found.pages, UnorderedElementsAre("a/before.htm", "z/after.htm"));
    EXPECT_EQ(found.unreadable, 2);
}
#endif

#if !defined(_WIN32)  // POSIX only: permission bits
// Folders the patterns leave out are no part of the site: one that cannot be read, or cannot be
// read whole, makes no run incomplete.
TEST(PageSearch, UnreadableFoldersThatAreExcludedAreNotCounted) {
    TempTree tree;
    tree.WriteFile("a.htm");
    tree.WriteFile("locked00/secret.htm");
    tree.WriteFile("old00/locked/secret.htm");
    tree.WriteFile("old00/b.htm");
    tree.SetMode("locked00", 0);
    tree.SetMode("old00/locked", 0);
    testing::ScopedPermissionChecks permission_checks;
    ASSERT_FALSE(testing::CanListFolder(tree.Path("locked00")));
    const Found found = Search(tree);
    EXPECT_THAT(found.pages, ElementsAre("a.htm"));
    EXPECT_THAT(found.excluded, ElementsAre("old00/b.htm"));
    EXPECT_EQ(found.unreadable, 0);
}

TEST(PageSearch, CountsAnUnreadableOrMissingRootWithoutThrowing) {
    TempTree tree;
    tree.WriteFile("root/page.htm");
    tree.SetMode("root", 0);
    {
        testing::ScopedPermissionChecks permission_checks;
        ASSERT_FALSE(testing::CanListFolder(tree.Path("root")));
        const testing::FoundPaths unreadable =
            testing::FindPagePaths(tree.Path("root/"), "htm", "");
        EXPECT_EQ(unreadable.stats.folders_unreadable, 1);
        EXPECT_THAT(unreadable.paths, IsEmpty());
    }
    const testing::FoundPaths missing = testing::FindPagePaths(tree.Path("missing/"), "htm", "");
    EXPECT_EQ(missing.stats.folders_unreadable, 1);
    EXPECT_THAT(missing.paths, IsEmpty());
}
#endif

#if !defined(_WIN32)  // POSIX only: the descriptor limit
TEST(PageSearch, TreeFarDeeperThanTheDescriptorLimitIsWalkedWhole) {
    const TempTree tree(testing::MemoryBackedBase());
    constexpr int kDepth = 10'000;
    const testing::FolderChain chain(tree.root(), kDepth, "d", "p.htm");
    // The pages' paths are longer than any the system accepts: check their shape, not a copy.
    std::vector<std::size_t> levels;
    bool well_formed = true;
    std::string folders;
    for (int level = 0; level < kDepth; ++level) folders += "d/";
    const SearchStats stats = [&] {
        const testing::ScopedOpenFileLimit limit(64);
        return testing::ForEachPagePath(tree.root(), "htm", "", [&](const std::string& path) {
            const std::string_view below = std::string_view(path).substr(tree.root().size());
            const std::size_t level = (below.size() - std::string_view("p.htm").size()) / 2;
            well_formed = well_formed && below.substr(0, 2 * level) ==
                                             std::string_view(folders).substr(0, 2 * level);
            well_formed = well_formed && below.substr(2 * level) == "p.htm";
            levels.push_back(level);
        });
    }();
    EXPECT_EQ(stats.folders_unreadable, 0);
    EXPECT_TRUE(well_formed);
    std::sort(levels.begin(), levels.end());
    ASSERT_EQ(levels.size(), static_cast<std::size_t>(kDepth));
    for (std::size_t i = 0; i < levels.size(); ++i) {
        ASSERT_EQ(levels[i], i + 1);
    }
}

TEST(PageSearch, FoldersClosedEarlyKeepTheOrderLinksIncluded) {
    VELMORA_SKIP_WITHOUT_LINKS();
    TempTree tree;
    // Two deep branches with pages before and after their subfolders, and a link that leads
    // out of the site into a third one: coming back from it cannot go through "..".
    std::string site_path;
    std::string outside_path;
    for (int level = 1; level <= 30; ++level) {
        site_path += "s" + std::to_string(level) + "/";
        outside_path += "o" + std::to_string(level) + "/";
        for (const char* name : {"a.htm", "z.htm", "side/in.htm"}) {
            tree.WriteFile("site/" + site_path + name);
            tree.WriteFile("outside/" + outside_path + name);
        }
    }
    tree.MakeSymlink("site/s1/s2/s3/s4/s5/jump", tree.Path("outside"));
    tree.MakeSymlink("site/s1/s2/s3/s4/s5/s6/s7/s8/s9/s10/back", "../../../../../side");
    const testing::FoundPaths unlimited = testing::FindPagePaths(tree.Path("site/"), "htm", "");
    ASSERT_EQ(unlimited.paths.size(), 30U * 3 * 2);  // the site and outside, each page once
    EXPECT_EQ(unlimited.stats.folders_unreadable, 0);

    const testing::ScopedOpenFileLimit limit(64);  // the walk keeps 16 folders open
    const testing::FoundPaths limited = testing::FindPagePaths(tree.Path("site/"), "htm", "");
    EXPECT_EQ(limited.paths, unlimited.paths);
    EXPECT_EQ(limited.stats.folders_unreadable, 0);
}

// The entries of a folder closed early are held in memory: the excluded ones too, so each is
// still counted when the walk comes back to it.
TEST(PageSearch, FoldersClosedEarlyStillCountTheirExcludedPages) {
    TempTree tree;
    std::string folder;
    for (int level = 1; level <= 30; ++level) {
        folder += "s" + std::to_string(level) + "/";
        for (const char* name : {"a.htm", "x00.htm", "z.htm", "old00/in.htm"}) {
            tree.WriteFile(folder + name);
        }
    }
    const Found unlimited = Search(tree);
    const testing::ScopedOpenFileLimit limit(64);  // the walk keeps 16 folders open
    const Found limited = Search(tree);
    for (const Found* found : {&unlimited, &limited}) {
        EXPECT_EQ(found->pages.size(), 30U * 2);
        EXPECT_EQ(found->pages_excluded, 30 * 2);
        EXPECT_EQ(found->unreadable, 0);
    }
    EXPECT_EQ(limited.pages, unlimited.pages);
    EXPECT_EQ(limited.excluded, unlimited.excluded);
}

#endif

TEST(PageSearch, PagesTellTheirOwnTimeAlsoWhenTheirFolderWasClosedEarly) {
    TempTree tree;
    // 30 levels with pages on both sides of each subfolder: under a low limit the upper folders
    // are closed and opened again before the walk hands over their later pages.
    std::map<std::string, std::optional<std::int64_t>> expected;
    std::string folder;
    std::int64_t time = 951782400;
    for (int level = 1; level <= 30; ++level) {
        folder += "s" + std::to_string(level) + "/";
        for (const char* name : {"a.htm", "m.htm", "z.htm"}) {
            const std::string page = folder + name;
            tree.WriteFile(page);
            time += 3600;
            tree.SetModificationTime(page, time);
            expected[page] = time;
        }
    }
    platform::Directory root;
    ASSERT_FALSE(root.Open(tree.root()));
    std::map<std::string, std::optional<std::int64_t>> found;
#if !defined(_WIN32)                               // the descriptor limit is POSIX only
    const testing::ScopedOpenFileLimit limit(64);  // the walk keeps 16 folders open
#endif
    const SearchStats stats = FindPageFiles(
        root, tree.root(), PageExtensions("htm"), ExclusionList(""), [&](const FoundPage& page) {
            std::string below = page.path().substr(tree.root().size());
            std::replace(below.begin(), below.end(), platform::kPathSeparator, '/');
            found[below] = page.ModificationTime();
        });
    EXPECT_EQ(stats.folders_unreadable, 0);
    EXPECT_EQ(found, expected);
}

TEST(PageSearch, LinkAboveTheRootDoesNotWalkTheSiteAgain) {
    VELMORA_SKIP_WITHOUT_LINKS();
    TempTree tree;
    tree.WriteFile("site/page.htm");
    tree.WriteFile("site/sub/inner.htm");
    tree.WriteFile("beside/other.htm");
    tree.MakeSymlink("site/up", "..");
    const testing::FoundPaths found = testing::FindPagePaths(tree.Path("site/"), "htm", "");
    std::vector<std::string> pages;
    for (const std::string& path : found.paths) {
        std::string below = path.substr(tree.Path("site/").size());
        for (char& c : below) {
            if (c == platform::kPathSeparator) c = '/';
        }
        pages.push_back(below);
    }
    // Through "up" the parent is walked, but the site inside it is already on the path.
    EXPECT_THAT(pages, UnorderedElementsAre("page.htm", "sub/inner.htm", "up/beside/other.htm"));
    EXPECT_EQ(found.stats.folders_unreadable, 0);
}

TEST(PageSearch, LetsPendingEventsRunAfterEveryEntrySkippedOnesIncluded) {
    TempTree tree;
    tree.WriteFile("a.htm");
    tree.WriteFile(".hidden");
    tree.WriteFile("_vti_cnf/x.htm");  // skipped: its entries are never read
    tree.WriteFile("sub/b.htm");
    tree.WriteFile("sub/c.txt");
    std::vector<std::string> events;
    const SearchStats stats = testing::ForEachPagePath(
        tree.root(), "htm", ExclusionPatterns,
        [&](const std::string& path) { events.push_back(path.substr(tree.root().size())); },
        [&] { events.emplace_back("tick"); });
    EXPECT_EQ(stats.folders_unreadable, 0);
    // Root: a.htm, .hidden, _vti_cnf, sub; sub: b.htm, c.txt.
    EXPECT_EQ(std::count(events.begin(), events.end(), "tick"), 6);
    // Each page is reported while its entry is handled, before that entry's tick.
    for (const std::string page : {"a.htm", "sub/b.htm"}) {
        const auto at =
            std::find(events.begin(), events.end(), tree.Path(page).substr(tree.root().size()));
        ASSERT_NE(at, events.end()) << page;
        ASSERT_NE(at + 1, events.end());
        EXPECT_EQ(*(at + 1), "tick");
    }
    EXPECT_EQ(events.back(), "tick");
}

}  // namespace
}  // namespace velmora
