/*
 * Runs the whole list build over temporary trees and reads back the files it leaves. Calls go
 * through BuildTextList or BuildUrlListOf for the files and counts, or through RunSiteList with a
 * WarningRecorder for the logged lines. The callback some tests pass in is called as the walk
 * meets directory entries, which lets them raise a signal or rename the folder in the middle of a
 * run. The recorded stop request and the choice of named temporary files outlive a single run, so
 * tests that change them set them back.
 */
#include "run/url_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "list/atomic_file.h"
#include "list/list_file.h"
#include "list/part_names.h"
#include "list/robots_sitemap.h"
#include "platform/new_file.h"
#include "platform/run_interrupted.h"
#include "platform/stop_request.h"
#include "run/run_command.h"
#include "support/os_limits.h"
#include "support/page_paths.h"
#include "support/sitemap_files.h"
#include "support/temp_tree.h"
#include "support/text_list.h"
#include "text/text.h"
#include "texts/files.h"
#include "texts/run_report.h"
#include "url/page_url.h"

namespace velmora {
namespace {

using testing::W3cDateTime;

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::TempTree;

// Ten pages spread over the tree, found in whatever order the file system gives.
void WriteTenPages(const TempTree& tree) {
    for (const char* page :
         {"index.htm", "about.HTM", "Папка/страница.htm", "docs/a.htm", "docs/b.htm",
          "docs/deep/c.htm", "docs/deep/d.htm", "e f.htm", "x/y/z/w.htm", "last.htm"}) {
        tree.WriteFile(page, "<html></html>");
    }
    // Neither of these files may be listed: the first has another extension, the second lies in a
    // folder that the default patterns skip. The count of ten depends on both being left out.
    tree.WriteFile("style.css");
    tree.WriteFile("_vti_cnf/index.htm");
}

// Cuts the text at each CR LF and leaves the line ends out. For "a\r\nb\r\n" it finds 1, takes "a"
// and goes on from 3, then finds 4, takes "b" and goes on from 6, which is the size. A last line
// without CR LF leaves start short of the size and fails the check. An empty text gives no lines
// and passes.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos;
         end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

TEST(UrlList, WritesOneUrlPerLineEachEndingWithCrLf) {
    TempTree tree;
    WriteTenPages(tree);
    const UrlListResult result = testing::BuildTextList(tree.root(), "htm", ExclusionPatterns,
                                                        "http://s.org/", "sitemap.txt");
    EXPECT_EQ(result.count, 10);
    EXPECT_EQ(result.folders_unreadable, 0);

    const std::optional<std::string> bytes = tree.ReadFile("sitemap.txt");
    ASSERT_TRUE(bytes.has_value());
    // A UTF-8 byte order mark would become part of the first URL for a reader that takes the file
    // line by line.
    EXPECT_NE(bytes->substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes->find("\n\r"), std::string::npos);  // no blank lines
    // The order of a walk is the file system's, so the expected order is taken from a second
    // search over the same unchanged tree and not written out here.
    std::vector<std::string> expected =
        testing::FindPagePaths(tree.root(), "htm", ExclusionPatterns).paths;
    const PageUrlRule rule("http://s.org/", {});
    // The paths found start with the root; what lies below it is cut out and turned into a URL by
    // the same rule class that the program has for page URLs.
    for (std::string& path : expected) path = rule.FileUrl(BelowFolder(tree.root(), path));
    EXPECT_EQ(SplitCrLf(*bytes), expected);
    EXPECT_THAT(expected, ::testing::Contains("http://s.org/Папка/страница.htm"));
    EXPECT_THAT(expected, ::testing::Contains("http://s.org/docs/deep/c.htm"));
}

TEST(UrlList, ListFileIsExactlyTheUrlBytes) {
    TempTree tree;
    tree.WriteFile("docs/Über.htm");
    testing::BuildTextList(tree.root(), "htm", ExclusionPatterns, "http://s.org/", "list.txt");
    // The literal is in two pieces because a hex escape takes in every hex digit that follows: in
    // "\x9Cber" the "b" and "e" would be read as part of the number. The two bytes are "Ü" in
    // UTF-8, left unencoded in a text list.
    EXPECT_EQ(tree.ReadFile("list.txt"),
              "http://s.org/docs/\xC3\x9C"
              "ber.htm\r\n");
}

TEST(UrlList, NoPageLeavesTheOldListUntouched) {
    TempTree tree;
    tree.WriteFile("readme.txt");
    tree.WriteFile("sitemap.txt", "old list\r\n");
    // Whole seconds: every file system keeps them exactly.
    const auto old_time = std::chrono::floor<std::chrono::seconds>(
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
    // The old list is dated a day back, so even a rewrite with the very same bytes would show in
    // its time.
    std::filesystem::last_write_time(tree.Path("sitemap.txt"), old_time);

    const UrlListResult result = testing::BuildTextList(tree.root(), "htm", ExclusionPatterns,
                                                        "http://s.org/", "sitemap.txt");
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), "old list\r\n");
    EXPECT_EQ(std::filesystem::last_write_time(tree.Path("sitemap.txt")), old_time);
    EXPECT_THAT(tree.Names(), ElementsAre("readme.txt", "sitemap.txt"));
}

TEST(UrlList, NoPageCreatesNoFile) {
    TempTree tree;
    tree.WriteFile("readme.txt");
    // With no page found there is also no empty list: the file is not made at all.
    EXPECT_EQ(testing::BuildTextList(tree.root(), "htm", "", "http://s.org/", "sitemap.txt").count,
              0);
    EXPECT_THAT(tree.Names(), ElementsAre("readme.txt"));
}

#if !defined(_WIN32)  // POSIX only: permission bits
TEST(UrlList, ReplacesTheOldListAndKeepsItsPermissions) {
    TempTree tree;
    tree.WriteFile("a.htm");
    tree.WriteFile("sitemap.txt", "a much longer old list that must not leave a tail\r\n");
    // With the usual umask of 022 a new file would get 0644, so finding 0640 afterwards shows that
    // the mode was carried over from the old list.
    tree.SetMode("sitemap.txt", 0640);
    testing::BuildTextList(tree.root(), "htm", ExclusionPatterns, "http://s.org/", "sitemap.txt");
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), "http://s.org/a.htm\r\n");
    EXPECT_EQ(tree.Mode("sitemap.txt"), 0640U);
    EXPECT_THAT(tree.Names(), ElementsAre("a.htm", "sitemap.txt"));
}
#endif

// A list named with the page extension is no page of the site: neither it, nor its parts or
// index, nor what an earlier run left of them is listed; files merely like them are.
TEST(UrlList, AListNamedLikeAPageNeverListsItsOwnFiles) {
    // What is left out is decided by exact names in the list's own folder. For "pages.htm" the
    // names "pages-1.htm" and "pages-2.htm" are parts, but "pages-01.htm" has a leading zero and
    // "pages-x.htm" no number, so both are pages. In the same way "sub/pages.htm", and "list.htm"
    // beside "maps/list.htm", are pages of other folders.
    const struct {
        std::string extension;
        std::string file_name;
        ListFormat format;
        bool split;
        std::vector<std::string> files;  // the site's, before the two runs
        std::string listed;              // the second run's list (text), or its part's <loc>s
    } rows[] = {
        {"txt",
         "sitemap.txt",
         ListFormat::kText,
         false,
         {"a.txt", "sitemap.txt"},
         "http://s.org/a.txt\r\n"},
        {"htm",
         "pages.htm",
         ListFormat::kText,
         true,
         {"a.htm", "pages-1.htm", "pages-2.htm", "pages-01.htm", "pages-x.htm", "sub/pages.htm"},
         "http://s.org/a.htm\r\nhttp://s.org/pages-01.htm\r\nhttp://s.org/pages-x.htm\r\n"
         "http://s.org/sub/pages.htm\r\n"},
        {"htm",
         "maps/list.htm",
         ListFormat::kText,
         false,
         {"list.htm", "maps/list.htm"},
         "http://s.org/list.htm\r\n"},
        {"xml",
         "map.xml",
         ListFormat::kXml,
         true,
         {"feed.xml", "map-abcdef-1.xml"},
         "<loc>http://s.org/feed.xml</loc>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file_name);
        TempTree tree;
        for (const std::string& file : row.files) tree.WriteFile(file, "old");
        ListOptions options;
        options.format = row.format;
        options.split = row.split;
        options.sort = true;
        options.lastmod = false;
        // The first run leaves its own list, parts and index in the folder; only the second can
        // show whether files the program wrote itself are taken for pages.
        testing::BuildUrlListOf(tree.root(), row.extension, "http://s.org/", row.file_name,
                                options);
        const UrlListResult again = testing::BuildUrlListOf(
            tree.root(), row.extension, "http://s.org/", row.file_name, options);
        if (row.format == ListFormat::kText) {
            // A split text list has its URLs in the parts, so the first part is read:
            // "pages-1.htm" for "pages.htm".
            const std::string list = row.split ? PartFileName(row.file_name, 1) : row.file_name;
            EXPECT_EQ(tree.ReadFile(list), row.listed);
        } else {
            const std::string index = tree.ReadFile(row.file_name).value_or("");
            // The parts of a split XML list carry an id that changes from run to run, so the name
            // cannot be written out here. The id is taken from the part's URL in the index, which
            // gives "map-<id>-1.xml".
            const std::string part =
                "map-" + testing::RunIdAfter(index, "http://s.org/map-") + "-1.xml";
            const std::string written = tree.ReadFile(part).value_or("");
            EXPECT_THAT(written, HasSubstr(row.listed));
            EXPECT_EQ(again.count, 1);  // feed.xml alone
        }
    }
}

TEST(UrlList, FileNameMayReachAnExistingSubfolder) {
    TempTree tree;
    tree.WriteFile("a.htm");
    tree.MakeDir("lists");
    // Only the list goes into the subfolder. The search still starts at the root and the URL is
    // built from there, so it has no "lists/" in it.
    EXPECT_EQ(
        testing::BuildTextList(tree.root(), "htm", "", "http://s.org/", "lists/site.txt").count, 1);
    EXPECT_EQ(tree.ReadFile("lists/site.txt"), "http://s.org/a.htm\r\n");
    EXPECT_THAT(tree.Names("lists"), ElementsAre("site.txt"));
}

TEST(UrlList, MissingSubfolderThrowsAndCreatesNothing) {
    TempTree tree;
    tree.WriteFile("a.htm");
    // A missing folder on the way to the list is an error and is not created; the names checked
    // below would show it.
    EXPECT_THROW(
        testing::BuildTextList(tree.root(), "htm", "", "http://s.org/", "missing/site.txt"),
        WriteError);
    EXPECT_THAT(tree.Names(), ElementsAre("a.htm"));
}

#if !defined(_WIN32)  // POSIX only: the file-size limit
TEST(UrlList, FailedWriteKeepsTheOldListAndLeavesNoTemporaryFile) {
    TempTree tree;
    for (int i = 0; i < 200; ++i) tree.WriteFile("page" + std::to_string(i + 1) + ".htm");
    tree.WriteFile("sitemap.txt", "old list\r\n");
    {
        // Far less than 200 URLs: the temporary file hits the limit while the search runs.
        testing::ScopedFileSizeLimit limit(1024);
        EXPECT_THROW(testing::BuildTextList(tree.root(), "htm", "", "http://example.org/long/base/",
                                            "sitemap.txt"),
                     WriteError);
    }
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), "old list\r\n");
    // The 200 pages and the old list; a temporary file left behind would make it 202.
    EXPECT_EQ(tree.Names().size(), 201U);
    EXPECT_FALSE(tree.Exists(".sitemap.txt"));
}
#endif

#if !defined(_WIN32)  // POSIX only: permission bits
TEST(UrlList, ReadOnlyFolderThrowsAndKeepsTheOldList) {
    TempTree tree;
    tree.WriteFile("a.htm");
    tree.WriteFile("sitemap.txt", "old list\r\n");
    // The empty path stands for the root of the tree. 0555 allows listing and entering but no new
    // names, so the pages can be found while no file can be created beside the old list.
    tree.SetMode("", 0555);
    testing::ScopedPermissionChecks permission_checks;
    // Checks the precondition first: if files could still be created here, the run would succeed
    // and the rest would say nothing about a read-only folder.
    ASSERT_FALSE(testing::CanCreateIn(tree.root()));
    EXPECT_THROW(testing::BuildTextList(tree.root(), "htm", "", "http://s.org/", "sitemap.txt"),
                 WriteError);
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), "old list\r\n");
    EXPECT_THAT(tree.Names(), ElementsAre("a.htm", "sitemap.txt"));
}
#endif

#if !defined(_WIN32)  // POSIX only: permission bits
TEST(UrlList, ReportsFoldersThatCouldNotBeRead) {
    TempTree tree;
    tree.WriteFile("a.htm");
    tree.WriteFile("locked/b.htm");
    // With no permission at all the subfolder cannot be opened. That does not stop the run: the
    // folder is counted, its page is missing, and "a.htm" is still listed. Only the site folder
    // itself being unreadable is a problem that prevents a plan.
    tree.SetMode("locked", 0);
    testing::ScopedPermissionChecks permission_checks;
    const UrlListResult result =
        testing::BuildTextList(tree.root(), "htm", "", "http://s.org/", "l.txt");
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(result.folders_unreadable, 1);
}
#endif

// 600 pages with 120-letter names: well over the writer's 64 KiB buffer.
void WriteLongNamedPages(const TempTree& tree) {
    for (int i = 0; i < 600; ++i) {
        tree.WriteFile(std::string(120, 'p') + std::to_string(i) + ".htm");
    }
}

#if !defined(_WIN32)  // POSIX only: signals
// Installs the program's stop handlers for one test and puts the previous ones back after.
class StopHandlers {
  public:
    StopHandlers() {
        // Given no new action, sigaction only reads the current one. This has to come before the
        // installation: read afterwards, saved_ would hold the program's own handlers and the
        // destructor would put those back.
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            ::sigaction(kSignals[i], nullptr, &saved_[i]);
        }
        platform::InstallStopHandlers();
    }
    // The old handlers go back first and the request is cleared last, so none of the program's
    // handlers for these signals can record a new request after the clearing. A request left
    // standing would stop the next test's run.
    ~StopHandlers() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            ::sigaction(kSignals[i], &saved_[i], nullptr);
        }
        platform::ClearStopRequest();
    }
    // A copy would put the saved handlers back a second time, at a moment when others may be
    // installed.
    StopHandlers(const StopHandlers&) = delete;
    StopHandlers& operator=(const StopHandlers&) = delete;

  private:
    // The same index is used in saved_. A signal that InstallStopHandlers handles but this list
    // lacks would keep the program's handler after the test.
    static constexpr std::array<int, 4> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};
    std::array<struct sigaction, 4> saved_{};
};

// One moment of stopping: which signal is raised, after how many entries, and with which kind of
// temporary file. The request is what the run must then report as its reason.
struct StopCase {
    int signal_number;
    platform::StopRequest request;
    int at_entry;  // the signal arrives after this many directory entries
    bool named;    // named temporary files instead of unnamed ones
};

// GoogleTest finds this function by the argument's type and uses it to show the parameter of a
// failed case; without it the struct would appear as raw bytes.
void PrintTo(const StopCase& row, std::ostream* out) {
    *out << "signal " << row.signal_number << " after " << row.at_entry << " entries"
         << (row.named ? ", named" : "");
}

class UrlListStopTest : public ::testing::TestWithParam<StopCase> {};

// Three moments, each with unnamed and with named temporary files, make six cases. The folder
// holds 600 pages and the old list, so entry 601 is the last one there is.
INSTANTIATE_TEST_SUITE_P(
    Moments, UrlListStopTest,
    ::testing::Values(
        // Before the first page; after the list has been written to disk in part; at the
        // last entry, with every URL written and only the naming left.
        StopCase{SIGINT, platform::StopRequest::kInterrupt, 1, false},
        StopCase{SIGTERM, platform::StopRequest::kTerminate, 500, false},
        StopCase{SIGHUP, platform::StopRequest::kHangUp, 601, false},
        StopCase{SIGINT, platform::StopRequest::kInterrupt, 1, true},
        StopCase{SIGTERM, platform::StopRequest::kTerminate, 500, true},
        StopCase{SIGHUP, platform::StopRequest::kHangUp, 601, true}));

TEST_P(UrlListStopTest, StopLeavesTheOldListByteForByteAndNothingElse) {
    const StopCase& row = GetParam();
    TempTree tree;
    WriteLongNamedPages(tree);
    tree.WriteFile("sitemap.txt", "old list\r\n");
    // Taken after the old list is written, so it can be compared with the names left after the
    // stop; a temporary file would be one name too many.
    const std::vector<std::string> names_before = tree.Names();
    platform::UseNamedTemporaryFiles(row.named);
    // Lives until the end of the test, past the catch block, so the request is still recorded
    // while the run unwinds and is cleared afterwards.
    const StopHandlers handlers;
    int entries = 0;
    try {
        testing::BuildTextList(tree.root(), "htm", "", "http://example.org/", "sitemap.txt", [&] {
            // raise returns only after the handler has run in this thread, so the request is
            // recorded before the walk goes on. The comparison is for equality, so the signal
            // comes once even if the walk failed to stop.
            if (++entries == row.at_entry) ::raise(row.signal_number);
        });
        // Reached only when the build returns normally, which would mean that the stop was
        // ignored.
        ADD_FAILURE() << "the run was not interrupted";
    } catch (const RunInterrupted& interruption) {
        EXPECT_EQ(interruption.request(), row.request);
        EXPECT_STREQ(interruption.what(), texts::kRunInterrupted);
    }
    platform::UseNamedTemporaryFiles(false);
    EXPECT_EQ(entries, row.at_entry);  // the walk stopped at the next entry
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), "old list\r\n");
    EXPECT_EQ(tree.Names(), names_before);
}

#endif

// The same stop as the console's Ctrl+C handler records it, on every platform.
TEST(UrlList, RecordedStopRequestLeavesTheOldListAndNothingElse) {
    TempTree tree;
    WriteLongNamedPages(tree);
    tree.WriteFile("sitemap.txt", "old list\r\n");
    const std::vector<std::string> names_before = tree.Names();
    int entries = 0;
    try {
        testing::BuildTextList(tree.root(), "htm", "", "http://example.org/", "sitemap.txt", [&] {
            // Records the request directly, with no signal and no handler installed, so this path
            // can be tested on Windows too.
            if (++entries == 500) platform::RequestStop(platform::StopRequest::kInterrupt);
        });
        ADD_FAILURE() << "the run was not interrupted";
    } catch (const RunInterrupted& interruption) {
        EXPECT_EQ(interruption.request(), platform::StopRequest::kInterrupt);
    }
    // No StopHandlers object is there to do this, and the request would otherwise stay recorded
    // for the runs of later tests.
    platform::ClearStopRequest();
    EXPECT_EQ(entries, 500);
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), "old list\r\n");
    EXPECT_EQ(tree.Names(), names_before);
}

#if !defined(_WIN32)  // POSIX only: the run works in the open folder; Windows opens by path
TEST(UrlList, FolderRenamedDuringTheRunGetsTheListInItsNewPlace) {
    for (const bool named : {false, true}) {
        TempTree tree;
        tree.WriteFile("site/a.htm");
        tree.WriteFile("site/sub/b.htm");
        tree.WriteFile("site/sitemap.txt", "old list\r\n");
        platform::UseNamedTemporaryFiles(named);
        bool renamed = false;
        const UrlListResult result = testing::BuildTextList(
            tree.Path("site/"), "htm", "", "http://s.org/", "sitemap.txt", [&] {
                // exchange gives the old value and sets the flag, so the folder is renamed at the
                // first entry only. A second rename would throw, as "site" is gone by then.
                if (!std::exchange(renamed, true)) {
                    std::filesystem::rename(tree.Path("site"), tree.Path("moved"));
                }
            });
        platform::UseNamedTemporaryFiles(false);
        EXPECT_EQ(result.count, 2) << named;
        // "moved" alone: the run has not made a folder again under the old path, with either kind
        // of temporary file.
        EXPECT_THAT(tree.Names(), ElementsAre("moved")) << named;
        EXPECT_THAT(tree.Names("moved"), ElementsAre("a.htm", "sitemap.txt", "sub")) << named;
        const std::optional<std::string> list = tree.ReadFile("moved/sitemap.txt");
        EXPECT_THAT(list, ::testing::Optional(
                              ::testing::AnyOf("http://s.org/a.htm\r\nhttp://s.org/sub/b.htm\r\n",
                                               "http://s.org/sub/b.htm\r\nhttp://s.org/a.htm\r\n")))
            << named;
    }
}
#endif

#if !defined(_WIN32)  // POSIX only: signals
TEST(UrlList, StopLeavesEveryKindOfListAsItWas) {
    // The rows mix split and unsplit, sorted and unsorted, plain and gzip lists, and both kinds of
    // temporary files, because a stop has different files to give up in each.
    const struct {
        const char* file_name;
        ListFormat format;
        bool split;
        bool sort;
        bool named;  // named temporary files instead of unnamed ones
    } rows[] = {
        {"sitemap.xml", ListFormat::kXml, true, false, false},
        {"sitemap.xml.gz", ListFormat::kXml, true, true, true},
        {"sitemap.txt.gz", ListFormat::kText, false, true, false},
        {"sitemap.txt", ListFormat::kText, true, false, true},
    };
    for (const auto& row : rows) {
        TempTree tree;
        WriteLongNamedPages(tree);
        // The name the first part would have by number. A file of that name from before must
        // survive the stop too, and in the unsplit rows it must simply be left alone.
        const std::string part = PartFileName(row.file_name, 1);
        tree.WriteFile(row.file_name, "old list");
        tree.WriteFile(part, "old part");
        const std::vector<std::string> names_before = tree.Names();
        ListOptions options;
        options.format = row.format;
        options.split = row.split;
        options.sort = row.sort;
        // Some page names hold "00", as the one ending in "100.htm" does, and the default patterns
        // would skip them.
        options.patterns.clear();
        platform::UseNamedTemporaryFiles(row.named);
        {
            // Made anew for each row inside its own block, so the request is cleared before the
            // next row starts; otherwise that run would be stopped by the signal of this one.
            const StopHandlers handlers;
            int entries = 0;
            EXPECT_THROW(testing::BuildUrlListOf(tree.root(), "htm", "http://example.org/",
                                                 row.file_name, options,
                                                 [&] {
                                                     if (++entries == 500) ::raise(SIGTERM);
                                                 }),
                         RunInterrupted)
                << row.file_name;
        }
        platform::UseNamedTemporaryFiles(false);
        EXPECT_EQ(tree.ReadFile(row.file_name), "old list") << row.file_name;
        EXPECT_EQ(tree.ReadFile(part), "old part") << row.file_name;
        EXPECT_EQ(tree.Names(), names_before) << row.file_name;
    }
}

#endif

#if !defined(_WIN32)  // POSIX only: the run works in the open folder; Windows opens by path
TEST(UrlList, FolderRenamedDuringASplitXmlRunGetsEveryFileInItsNewPlace) {
    TempTree tree;
    tree.WriteFile("site/a.htm");
    tree.WriteFile("site/sub/b.htm");
    ListOptions options;
    options.format = ListFormat::kXml;
    options.split = true;
    bool renamed = false;
    const UrlListResult result = testing::BuildUrlListOf(
        tree.Path("site/"), "htm", "http://s.org/", "sitemap.xml.gz", options, [&] {
            // Renamed at the first entry, before the walk is done, so both the part and the index
            // are finished when the old path no longer exists.
            if (!std::exchange(renamed, true)) {
                std::filesystem::rename(tree.Path("site"), tree.Path("moved"));
            }
        });
    EXPECT_EQ(result.count, 2);
    EXPECT_THAT(tree.Names(), ElementsAre("moved"));
    const std::string index = testing::ReadGzipFile(tree.Path("moved/sitemap.xml.gz")).value();
    // The part's id is known only from the index, which must therefore be unpacked first; a
    // missing or unreadable index ends the test at value().
    const std::string part =
        "sitemap-" + testing::RunIdAfter(index, "http://s.org/sitemap-") + "-1.xml.gz";
    EXPECT_THAT(index, HasSubstr("<loc>http://s.org/" + part + "</loc>"));
    // The names come in byte order, where "-" stands before ".", so the part "sitemap-..." is
    // expected ahead of "sitemap.xml.gz". No other file, temporary or old, may be there.
    EXPECT_THAT(tree.Names("moved"), ElementsAre("a.htm", part, "sitemap.xml.gz", "sub"));
    EXPECT_THAT(testing::ReadGzipFile(tree.Path("moved/" + part)),
                ::testing::Optional(HasSubstr("<loc>http://s.org/sub/b.htm</loc>")));
}

#endif

TEST(UrlList, XmlListGivesEachPageItsOwnModificationTimeAndIsValid) {
    TempTree tree;
    tree.WriteFile("a.htm");
    tree.WriteFile("docs/Страница 1.htm");
    // Reached through a link: the page's own time. Where the system makes no links the other
    // pages still tell their times.
    const bool links = testing::SystemMakesLinks();
    if (links) tree.MakeSymlink("linked.htm", "docs/Страница 1.htm");
    tree.SetModificationTime("a.htm", 1797321678);
    // Midnight on 29 February 2000, a leap day in a year divisible by 400, so the conversion to a
    // date has to follow that rule. The link's entry must show this time as well.
    tree.SetModificationTime("docs/Страница 1.htm", 951782400);
    ListOptions options;
    options.format = ListFormat::kXml;
    options.sort = true;
    const UrlListResult result =
        testing::BuildUrlListOf(tree.root(), "htm", "https://пример.рф/", "sitemap.xml", options);
    EXPECT_EQ(result.count, links ? 3 : 2);
    const std::string site = "https://xn--e1afmkfd.xn--p1ai/";  // the host in Punycode
    // Each of the eight Cyrillic letters is two bytes in UTF-8 and so becomes two escapes: "С" is
    // %D0%A1. The space is %20, and the ASCII rest stays as it is.
    const std::string page = "%D0%A1%D1%82%D1%80%D0%B0%D0%BD%D0%B8%D1%86%D0%B0%201.htm";
    const std::string linked = "<url><loc>" + site +
                               "linked.htm</loc>"
                               "<lastmod>2000-02-29T00:00:00+00:00</lastmod></url>\n";
    EXPECT_EQ(tree.ReadFile("sitemap.xml"),
              std::string(testing::kUrlsetHead) + "<url><loc>" + site +
                  "a.htm</loc>"
                  "<lastmod>2026-12-15T08:01:18+00:00</lastmod></url>\n"
                  "<url><loc>" +
                  site + "docs/" + page +
                  "</loc>"
                  "<lastmod>2000-02-29T00:00:00+00:00</lastmod></url>\n" +
                  (links ? linked : "") + "</urlset>\n");
#if !defined(_WIN32)  // xmllint runs on Linux
    // Checks the file against the format from outside, which comparing it with a text written in
    // this test cannot do.
    const testing::CommandOutput check = testing::ValidateUrlset(tree.Path("sitemap.xml"));
    EXPECT_EQ(check.status, 0) << check.output;
#endif
}

// Many folders, each page with a time of its own, in the walk's order (no --sort): the times are
// asked beside the walk, and each must still be its own page's, also with few descriptors left.
TEST(UrlList, XmlListInWalkOrderGivesEveryPageItsOwnTime) {
    TempTree tree;
    std::map<std::string, std::string> time_of;  // URL -> its lastmod
    for (int f = 0; f < 150; ++f) {
        // Folder f gets f % 4 + 1 pages, so one to four. The 150 folders hold 373 pages in all: 37
        // rounds of ten, then one and two more.
        for (int p = 0; p <= f % 4; ++p) {
            const std::string page = "f" + std::to_string(f) + "/s/p" + std::to_string(p) + ".htm";
            // At most three seconds are added for p and a thousand for each f, so no two pages
            // share a time. Page 1 of folder 5 gets 1600005001, and a time given to the wrong page
            // cannot go unnoticed.
            const UnixTime time = 1600000000 + f * 1000 + p;
            tree.WriteFile(page);
            tree.SetModificationTime(page, time);
            time_of["http://s.org/" + page] = W3cDateTime(time);
        }
    }
    // The same list is built plain, as gzip, and with at most 40 open descriptors, far fewer than
    // there are folders.
    const struct {
        const char* file_name;
        unsigned long long descriptors;  // 0: as they are
    } rows[] = {{"sitemap.xml", 0}, {"sitemap.xml.gz", 0}, {"sitemap.xml", 40}};
    for (const auto& row : rows) {
#if defined(_WIN32)  // Windows has no descriptor limit
        if (row.descriptors != 0) continue;
#endif
        ListOptions options;
        options.format = ListFormat::kXml;
        options.patterns.clear();  // "f100" holds "00"
        ListOptions text_options;
        text_options.patterns.clear();
        const std::string text_list = "order-" + std::string(row.file_name) + ".txt";
        std::optional<std::string> list;
        {
#if !defined(_WIN32)
            // Held in an optional so that the limit is set only in the row that asks for it. It
            // ends with the block, before the lists are read back.
            std::optional<testing::ScopedOpenFileLimit> limit;
            if (row.descriptors != 0) limit.emplace(row.descriptors);
#endif
            testing::BuildUrlListOf(tree.root(), "htm", "http://s.org/", row.file_name, options);
            // A text list of the same unchanged tree, also unsorted, records the walk's order; the
            // XML list must have its URLs in that very order.
            testing::BuildUrlListOf(tree.root(), "htm", "http://s.org/", text_list, text_options);
        }
        list = IsGzipName(row.file_name) ? testing::ReadGzipFile(tree.Path(row.file_name))
                                         : tree.ReadFile(row.file_name);
        ASSERT_TRUE(list.has_value()) << row.file_name;
        // Each <loc> with the <lastmod> after it, in the order of the file.
        const std::regex entry("<loc>([^<]*)</loc><lastmod>([^<]*)</lastmod>");
        std::string walk_order;
        std::size_t checked = 0;
        for (auto it = std::sregex_iterator(list->begin(), list->end(), entry);
             it != std::sregex_iterator(); ++it, ++checked) {
            // A URL that was never expected gives an empty text from the map, which does not equal
            // the time in the list, so it fails here too.
            EXPECT_EQ((*it)[2].str(), time_of[(*it)[1].str()]) << (*it)[1].str();
            walk_order += (*it)[1].str() + "\r\n";
        }
        // The pattern needs a <lastmod> right after the <loc>, so an entry without one is not
        // matched and leaves the count short of the 373 pages.
        EXPECT_EQ(checked, time_of.size()) << row.file_name;
        // Compared inside EXPECT_TRUE, so that a mismatch does not print two lists of hundreds of
        // lines.
        EXPECT_TRUE(walk_order == tree.ReadFile(text_list)) << row.file_name;
    }
}

TEST(UrlList, SortIndexNameAndExclusionsShapeTheList) {
    TempTree tree;
    for (const char* page : {"index.htm", "news/2009/jan.htm", "docs/INDEX.HTM", "docs/b.htm",
                             "B.htm", "top100.htm", "_vti_cnf/x.htm", ".git/y.htm"}) {
        tree.WriteFile(page);
    }
    ListOptions options;
    options.sort = true;
    // Written in another case than either file: "index.htm" and "docs/INDEX.HTM" must both be
    // taken for index pages and listed as their folders' URLs.
    options.index_name = "Index.htm";
    // Given patterns replace the default ones, so "top100.htm" and "news/2009" are now listed.
    // ".git" is not named here and is still left out.
    options.patterns = "|_vti_|";
    testing::BuildUrlListOf(tree.root(), "htm", "http://s.org/", "sitemap.txt", options);
    // With index pages the URLs written are sorted: the site's own comes first.
    EXPECT_EQ(tree.ReadFile("sitemap.txt"),
              "http://s.org/\r\n"
              "http://s.org/B.htm\r\n"
              "http://s.org/docs/\r\n"
              "http://s.org/docs/b.htm\r\n"
              "http://s.org/news/2009/jan.htm\r\n"
              "http://s.org/top100.htm\r\n");
    // Without them, the paths.
    options.index_name.clear();
    // In byte order capitals come before small letters, so "B.htm" is first and "docs/INDEX.HTM"
    // stands ahead of "docs/b.htm".
    testing::BuildUrlListOf(tree.root(), "htm", "http://s.org/", "sitemap.txt", options);
    EXPECT_EQ(tree.ReadFile("sitemap.txt"),
              "http://s.org/B.htm\r\n"
              "http://s.org/docs/INDEX.HTM\r\n"
              "http://s.org/docs/b.htm\r\n"
              "http://s.org/index.htm\r\n"
              "http://s.org/news/2009/jan.htm\r\n"
              "http://s.org/top100.htm\r\n");
    // The default patterns skip every name holding "00", folders included.
    testing::BuildTextList(tree.root(), "htm", ExclusionPatterns, "http://s.org/", "default.txt");
    const std::string defaults = tree.ReadFile("default.txt").value();
    EXPECT_THAT(defaults, Not(HasSubstr("top100")));
    EXPECT_THAT(defaults, Not(HasSubstr("2009")));
}

// Sorted with index pages, the list is in the order of what it says, encoding included: a
// space is "%20" there, which comes after "!" where the space came before it.
TEST(UrlList, SortWithIndexPagesFollowsTheUrlsWritten) {
    TempTree tree;
    // A space is 0x20, "!" is 0x21 and "%" is 0x25. As paths "a b.htm" comes before "a!.htm"; as
    // URLs "a%20b.htm" comes after it. "/" is 0x2F, so the folder "a/" follows both.
    for (const char* page : {"a b.htm", "a!.htm", "index.htm", "a/index.htm", "a/z.htm"}) {
        tree.WriteFile(page);
    }
    ListOptions options;
    options.sort = true;
    options.index_name = "index.htm";
    testing::BuildUrlListOf(tree.root(), "htm", "http://s.org/", "sitemap.txt", options);
    EXPECT_EQ(tree.ReadFile("sitemap.txt"),
              "http://s.org/\r\nhttp://s.org/a!.htm\r\nhttp://s.org/a%20b.htm\r\n"
              "http://s.org/a/\r\nhttp://s.org/a/z.htm\r\n");
}

// Clean URLs leave the page extension out, index pages keep their folder's URL, and two pages
// that would share one URL give it once, sorted or not, text or XML, read or not.
TEST(UrlList, CleanUrlsLeaveTheExtensionOutAndGiveEachUrlOnce) {
    TempTree tree;
    for (const char* page :
         {"a.htm", "a.html", "docs/index.htm", "docs/guide.v2.HTML", "b.htm", "notes.txt"}) {
        // The head has no canonical link or other mark in it, so the rows that read the pages must
        // list the same URLs as those that do not.
        tree.WriteFile(page, "<head></head>");
    }
    // Only the last extension goes: "guide.v2.HTML" becomes "guide.v2". An index page gives
    // "docs/" with or without slash, since that is the folder's own URL. The unsorted rows look
    // for one entry and not the whole list, because their order is the file system's.
    const struct {
        bool slash;
        bool sort;
        bool indexable;
        ListFormat format;
        std::string expected;
    } rows[] = {
        {false, true, false, ListFormat::kText,
         "http://s.org/a\r\nhttp://s.org/b\r\nhttp://s.org/docs/\r\n"
         "http://s.org/docs/guide.v2\r\n"},
        {true, true, false, ListFormat::kText,
         "http://s.org/a/\r\nhttp://s.org/b/\r\nhttp://s.org/docs/\r\n"
         "http://s.org/docs/guide.v2/\r\n"},
        {false, true, true, ListFormat::kText,
         "http://s.org/a\r\nhttp://s.org/b\r\nhttp://s.org/docs/\r\n"
         "http://s.org/docs/guide.v2\r\n"},
        {true, false, false, ListFormat::kXml, "<loc>http://s.org/docs/guide.v2/</loc>"},
        {false, false, true, ListFormat::kXml, "<loc>http://s.org/docs/guide.v2</loc>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "slash " << row.slash << ", sort " << row.sort
                                          << ", indexable " << row.indexable);
        ListOptions options;
        options.clean_urls = true;
        options.slash = row.slash;
        options.sort = row.sort;
        options.indexable = row.indexable;
        options.format = row.format;
        options.lastmod = false;
        options.index_name = "index.htm";
        const UrlListResult result =
            testing::BuildUrlListOf(tree.root(), "htm|html", "http://s.org/", "list", options);
        // Six files, of which "notes.txt" has no page extension. The five pages give four URLs,
        // because "a.htm" and "a.html" both become "a".
        EXPECT_EQ(result.count, 4);
        const std::string written = tree.ReadFile("list").value();
        if (row.format == ListFormat::kText) {
            EXPECT_EQ(written, row.expected);
        } else {
            EXPECT_THAT(written, HasSubstr(row.expected));
            EXPECT_THAT(written, Not(HasSubstr(".htm<")));
        }
        ASSERT_EQ(result.repeated.size(), 1u);
        EXPECT_EQ(result.repeated[0].url, row.slash ? "http://s.org/a/" : "http://s.org/a");
        const std::vector<std::string> warnings = UrlListWarnings(result);
        ASSERT_FALSE(warnings.empty());
        // Both pages are looked for without saying which was listed, as an unsorted run keeps
        // whichever it meets first.
        EXPECT_THAT(warnings[0], AllOf(HasSubstr("a.htm"), HasSubstr("a.html")));
    }
}

// With a trailing slash a page and its namesake folder's index page share a URL; in byte order a
// folder's pages come on both sides of a subfolder, and a repeat after it is still found. Sorted
// with index pages, the URLs are in byte order, not the paths: "a/x.htm_/y/" before "a/x/".
TEST(UrlList, CleanUrlsFindRepeatsAcrossNamesakeFoldersAndSubfolders) {
    TempTree tree;
    // "_" comes before "l" in byte order, so "a/x.htm_/y.htm" sorts between "a/x.htm" and
    // "a/x.html". The two pages that share "a/x/" are then not neighbours, and comparing each page
    // only with the one before would miss the repeat.
    for (const char* page :
         {"docs.htm", "docs/index.htm", "a/x.htm", "a/x.htm_/y.htm", "a/x.html"}) {
        tree.WriteFile(page);
    }
    for (const bool sort : {false, true}) {
        SCOPED_TRACE(sort ? "sorted" : "as found");
        ListOptions options;
        options.clean_urls = true;
        options.slash = true;
        options.sort = sort;
        options.index_name = "index.htm";
        const UrlListResult result =
            testing::BuildUrlListOf(tree.root(), "htm|html", "http://s.org/", "list", options);
        // Five pages and three URLs: "docs.htm" and "docs/index.htm" share "docs/", "a/x.htm" and
        // "a/x.html" share "a/x/", and "a/x.htm_/y/" stands alone.
        EXPECT_EQ(result.count, 3);
        EXPECT_EQ(result.pages_repeating_a_url, 2);
        const std::string written = tree.ReadFile("list").value();
        for (const char* url :
             {"http://s.org/docs/\r\n", "http://s.org/a/x/\r\n", "http://s.org/a/x.htm_/y/\r\n"}) {
            EXPECT_THAT(written, HasSubstr(url));
        }
    }
}

// robots.txt names the list file, a split XML list's index, or each part of a split text list;
// a new robots.txt allows everything.
TEST(UrlList, RobotsTxtNamesWhatSearchEnginesRead) {
    // The URL in robots.txt is percent-encoded even for a text list that keeps its letters, as
    // "карта.txt" shows. A split text list has no index to name, so its part is named; here one
    // page makes one part.
    const struct {
        ListFormat format;
        bool split;
        const char* file_name;
        const char* line;
    } rows[] = {
        {ListFormat::kText, false, "карта.txt",
         "Sitemap: http://s.org/%D0%BA%D0%B0%D1%80%D1%82%D0%B0.txt\n"},
        {ListFormat::kText, true, "list.txt", "Sitemap: http://s.org/list-1.txt\n"},
        {ListFormat::kXml, true, "map.xml", "Sitemap: http://s.org/map.xml\n"},
    };
    for (const auto& row : rows) {
        TempTree tree;
        tree.WriteFile("a.htm");
        ListOptions options;
        options.format = row.format;
        options.split = row.split;
        options.robots_txt = true;
        const UrlListResult result =
            testing::BuildUrlListOf(tree.root(), "htm", "http://s.org/", row.file_name, options);
        EXPECT_EQ(tree.ReadFile("robots.txt"),
                  std::string("User-agent: *\nDisallow:\n") + row.line);
        // One line was added in every row: the split XML list is named by its index alone, without
        // its parts.
        EXPECT_EQ(result.robots_txt_added.size(), 1u);
    }
}

// Many clean URLs, one shared: each is listed once however many the list holds.
TEST(UrlList, CleanUrlsOfAManyPageSiteAreEachListedOnce) {
    TempTree tree;
    for (int i = 0; i < 3000; ++i) tree.WriteFile("p" + std::to_string(i) + ".htm");
    // Gives "p2999" a second page, so 3,001 files make 3,000 URLs. The run is unsorted, so nothing
    // puts the two pages next to each other.
    tree.WriteFile("p2999.html");
    ListOptions options;
    options.clean_urls = true;
    options.patterns = "|_vti_|";  // "p100.htm" holds "00"
    const UrlListResult result =
        testing::BuildUrlListOf(tree.root(), "htm|html", "http://s.org/", "list", options);
    EXPECT_EQ(result.count, 3000);
    ASSERT_EQ(result.repeated.size(), 1u);
    EXPECT_EQ(result.repeated[0].url, "http://s.org/p2999");
}

// A canonical link naming the page's clean URL or its file's names the page itself, and the
// page is listed with the URL it names.
TEST(UrlList, CanonicalNamingTheCleanUrlOrTheFileKeepsThePage) {
    TempTree tree;
    tree.WriteFile("clean.htm", "<head><link rel=canonical href=\"/clean\"></head>");
    // This one names the file with its extension. It is taken as the page itself and decides the
    // URL listed, so the list has "by-file.htm" and not the clean "by-file".
    tree.WriteFile("by-file.htm", "<head><link rel=canonical href=\"by-file.htm\"></head>");
    ListOptions options;
    options.clean_urls = true;
    options.indexable = true;
    options.sort = true;
    testing::BuildUrlListOf(tree.root(), "htm", "http://s.org/", "list", options);
    EXPECT_EQ(tree.ReadFile("list"), "http://s.org/by-file.htm\r\nhttp://s.org/clean\r\n");
}

// The warning lines a run logs.
class WarningRecorder final : public RunReporter {
  public:
    // Lines of other kinds are dropped, so a test can compare the whole vector with the warnings
    // it expects. They stay in the order in which they were logged.
    void AddLogLine(const LogLine& line) override {
        if (line.kind == LogKind::kWarning) warnings.push_back(line.text);
    }
    std::vector<std::string> warnings;
};

#if !defined(_WIN32)  // two names that differ in case only: Windows keeps one file for both
TEST(UrlList, IndexPagesOfOneFolderGiveItsUrlOnce) {
    const struct {
        ListFormat format;
        bool sort;
    } rows[] = {{ListFormat::kText, false},
                {ListFormat::kText, true},
                {ListFormat::kXml, false},
                {ListFormat::kXml, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.format == ListFormat::kXml ? "xml" : "text") +
                     (row.sort ? ", sorted" : ""));
        TempTree tree;
        // The two files in "docs" differ only in case and both count as its index page, so four
        // files give three URLs: the site's own, "docs/" and "a.htm".
        for (const char* page : {"docs/index.htm", "docs/INDEX.htm", "index.htm", "a.htm"}) {
            tree.WriteFile(page);
        }
        ListOptions options;
        options.format = row.format;
        options.sort = row.sort;
        options.index_name = "index.htm";
        const UrlListResult result =
            testing::BuildUrlListOf(tree.root(), "htm", "http://s.org/", "list", options);
        EXPECT_EQ(result.count, 3);
        const std::string list = tree.ReadFile("list").value();
        const std::string docs = row.format == ListFormat::kXml ? "<loc>http://s.org/docs/</loc>"
                                                                : "http://s.org/docs/\r\n";
        EXPECT_NE(list.find(docs), std::string::npos);
        // The first place found is also the last, so the entry is there once. The check before it
        // is needed: if the entry were missing, both searches would give npos and this would pass.
        EXPECT_EQ(list.find(docs), list.rfind(docs)) << list;
        EXPECT_EQ(result.pages_repeating_a_url, 1);
        ASSERT_EQ(result.repeated.size(), 1U);
        const RepeatedUrl& repeat = result.repeated[0];
        EXPECT_EQ(repeat.url, "http://s.org/docs/");
        // Byte order puts "I" before "i"; the walk keeps whichever it found first.
        if (row.sort) {
            EXPECT_EQ(repeat.listed, tree.Path("docs/INDEX.htm"));
            EXPECT_EQ(repeat.skipped, tree.Path("docs/index.htm"));
        } else {
            EXPECT_THAT((std::vector{repeat.listed, repeat.skipped}),
                        ::testing::UnorderedElementsAre(tree.Path("docs/index.htm"),
                                                        tree.Path("docs/INDEX.htm")));
        }
    }
}

TEST(UrlList, RunNamesTheFirstTenRepeatedUrlsAndCountsTheRest) {
    TempTree tree;
    // Each of the twelve folders has two index pages and so one repeat, which is two more than the
    // report names one by one.
    for (int i = 1; i <= 12; ++i) {
        const std::string folder = "f" + std::to_string(i) + "/";
        tree.WriteFile(folder + "index.htm");
        tree.WriteFile(folder + "Index.htm");
    }
    ListOptions options;
    options.sort = true;
    options.index_name = "INDEX.HTM";
    WarningRecorder reporter;
    const RunSummary summary =
        RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, reporter, options);
    EXPECT_EQ(summary.count, 12);
    // Ten lines that each name a repeat, and one that counts the rest.
    ASSERT_EQ(reporter.warnings.size(), 11U);
    // In byte order: f1, f10, f11, f12, f2, ...
    EXPECT_EQ(summary.report.pages_repeating_a_url, 12);
    // The report keeps the details of ten repeats only, while pages_repeating_a_url goes on
    // counting to twelve.
    ASSERT_EQ(summary.report.repeated.size(), 10U);
    const RepeatedUrl& first = summary.report.repeated[0];
    EXPECT_EQ(first.listed, tree.Path("f1/Index.htm"));
    EXPECT_EQ(first.skipped, tree.Path("f1/index.htm"));
    EXPECT_EQ(first.url, "http://s.org/f1/");
    EXPECT_EQ(reporter.warnings[0],
              FillTemplate(texts::kRepeatedUrl, {first.listed, first.skipped, first.url}));
    // Twelve repeats less the ten named leave two for the closing line.
    EXPECT_EQ(reporter.warnings[10], FillTemplate(texts::kMoreRepeatedUrls, {2LL}));
}
#endif

TEST(UrlList, PagesWithImpossibleTimesGetNoLastmodAndOneWarning) {
    // Cut to whole seconds, so the time set on the file and the one expected in the list are the
    // same number.
    const UnixTime now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now())
                             .time_since_epoch()
                             .count();
    // The bounds are tried from both sides: -1 is the second before 1970 and is left out, 0 is
    // still written. The present moment is written, and a time 172,800 seconds ahead is not.
    const struct {
        const char* page;
        UnixTime time;
        bool written;
    } pages[] = {
        {"before-1970.htm", -1, false},
        {"at-1970.htm", 0, true},
        {"now.htm", now, true},
        {"in-two-days.htm", now + 2 * 24 * 60 * 60, false},
    };
    for (const bool sort : {false, true}) {
        SCOPED_TRACE(sort ? "sorted" : "in walk order");
        TempTree tree;
        for (const auto& page : pages) {
            tree.WriteFile(page.page);
            // Set after the file is written, since writing gives it the present time.
            tree.SetModificationTime(page.page, page.time);
        }
        ListOptions options;
        options.format = ListFormat::kXml;
        options.sort = sort;
        WarningRecorder reporter;
        const RunSummary summary =
            RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.xml"}, reporter, options);
        EXPECT_EQ(summary.report.times_left_out, 2);
        // Two pages lose their time, but there is one line with their number and not one line for
        // each.
        EXPECT_THAT(reporter.warnings, ElementsAre(FillTemplate(texts::kTimesLeftOut, {2LL})));
        const std::string list = tree.ReadFile("sitemap.xml").value();
        for (const auto& page : pages) {
            const std::string loc = std::string("<loc>http://s.org/") + page.page + "</loc>";
            // A left-out time means no element at all: </url> follows </loc> directly. The page
            // itself is still listed.
            EXPECT_THAT(list, HasSubstr(page.written ? loc + "<lastmod>" + W3cDateTime(page.time)
                                                     : loc + "</url>"))
                << page.page;
        }
    }
}

TEST(UrlList, EachPageIsOneLineWhateverTheSiteUrlHolds) {
    TempTree tree;
    tree.WriteFile("a.htm");
    tree.WriteFile("b.htm");
    // The site URL holds a CR LF and the byte FF, which is never valid in UTF-8. They must come
    // out as %0D%0A and %FF; written raw, the line end would cut each page's entry in two and give
    // four lines instead of two.
    testing::BuildTextList(tree.root(), "htm", "", "http://s.org/x\r\ny\xFF/", "list.txt");
    const std::vector<std::string> lines = SplitCrLf(tree.ReadFile("list.txt").value());
    EXPECT_THAT(lines, ::testing::UnorderedElementsAre("http://s.org/x%0D%0Ay%FF/a.htm",
                                                       "http://s.org/x%0D%0Ay%FF/b.htm"));
}

// The lines of the parts this run removed go in the edit that names the new ones.
TEST(UrlList, RobotsTxtEditDropsTheLinesOfRemovedParts) {
    ListOptions options;
    options.split = true;
    // Filled in by hand, with no run and no files: the edit is worked out from the summary, the
    // options and the list's name alone.
    ListSummary summary;
    // Two parts stand for the names "list-1.txt" and "list-2.txt", counted from 1; the summary
    // does not hold these names itself.
    summary.parts = 2;
    summary.removed_part_names = {"list-3.txt", "карта-4.txt"};
    const RobotsTxtEdit edit = RobotsTxtEditFor("http://s.org/", "list.txt", options, summary);
    EXPECT_THAT(edit.add, ElementsAre("http://s.org/list-1.txt", "http://s.org/list-2.txt"));
    // The dropped names are encoded just as added ones would be, so they equal the lines an
    // earlier run wrote.
    EXPECT_THAT(edit.drop, ElementsAre("http://s.org/list-3.txt",
                                       "http://s.org/%D0%BA%D0%B0%D1%80%D1%82%D0%B0-4.txt"));
}

#if !defined(_WIN32)  // POSIX only: FIFOs and links made by the tests
// What robots.txt stops is known before the list: the old list stays, nothing is made.
TEST(UrlList, RobotsTxtThatCannotBeEditedStopsTheRunBeforeTheList) {
    // Two of the rows need a symbolic link, so the test is skipped where none can be made.
    VELMORA_SKIP_WITHOUT_LINKS();
    const struct {
        const char* label;
        std::function<void(const TempTree&)> make;
    } rows[] = {
        {"fifo",
         [](const TempTree& tree) {
             // Opening a FIFO for reading waits until someone writes to it, so the run has to
             // refuse it without such an open or it would hang here. The ASSERT leaves only this
             // lambda, not the test.
             ASSERT_EQ(::mkfifo(tree.Path("robots.txt").c_str(), 0600), 0);
         }},
        {"folder", [](const TempTree& tree) { tree.MakeDir("robots.txt"); }},
        {"dangling link", [](const TempTree& tree) { tree.MakeSymlink("robots.txt", "gone"); }},
        {"device", [](const TempTree& tree) { tree.MakeSymlink("robots.txt", "/dev/null"); }},
        {"over 4 MiB",
         [](const TempTree& tree) {
             // One byte over the limit, so that the limit itself is what is tested.
             tree.WriteFile("robots.txt", std::string(kMostEditedRobotsTxtBytes + 1, '#'));
         }},
    };
    for (const auto& row : rows) {
        TempTree site;
        site.WriteFile("a.htm");
        site.WriteFile("sitemap.txt", "http://s.org/old.htm\r\n");
        row.make(site);
        ListOptions options;
        options.robots_txt = true;
        EXPECT_THROW(
            testing::BuildUrlListOf(site.root(), "htm", "http://s.org/", "sitemap.txt", options),
            ReadError)
            << row.label;
        // The old list is unchanged although a page was there to be listed: robots.txt is looked
        // at before the list is replaced.
        EXPECT_EQ(site.ReadFile("sitemap.txt"), "http://s.org/old.htm\r\n") << row.label;
        EXPECT_THAT(site.Names(), ElementsAre("a.htm", "robots.txt", "sitemap.txt")) << row.label;
    }
}

// A link may lead anywhere (/etc/passwd as root): the list is written, the link's target not.
TEST(UrlList, RobotsTxtLinkedOutsideIsLeftAloneWithAWarning) {
    VELMORA_SKIP_WITHOUT_LINKS();
    TempTree tree;
    tree.WriteFile("notes", "mine\n");
    tree.WriteFile("site/a.htm");
    // A link's target is taken from the folder the link is in, so "../notes" leads out of "site"
    // to the file beside it.
    tree.MakeSymlink("site/robots.txt", "../notes");
    ListOptions options;
    options.robots_txt = true;
    const UrlListResult result =
        testing::BuildUrlListOf(tree.Path("site/"), "htm", "http://s.org/", "sitemap.txt", options);
    EXPECT_EQ(tree.ReadFile("site/sitemap.txt"), "http://s.org/a.htm\r\n");
    EXPECT_EQ(tree.ReadFile("notes"), "mine\n");
    // Unlike the dangling link and the link to a device, a link to an ordinary file does not stop
    // the run; the reason is handed back in the result.
    EXPECT_EQ(result.robots_txt_left_alone, texts::kRobotsTxtIsLink);
    EXPECT_TRUE(result.robots_txt_added.empty());

    WarningRecorder reporter;
    // The same case through the whole run, which turns that reason into a warning with the path of
    // robots.txt in it.
    const RunSummary summary =
        RunSiteList({tree.Path("site"), "htm", "http://s.org/", "sitemap.txt"}, reporter, options);
    EXPECT_TRUE(summary.robots_txt_left_alone);
    EXPECT_EQ(summary.report.robots_txt_left_alone, texts::kRobotsTxtIsLink);
    EXPECT_THAT(reporter.warnings,
                ElementsAre(FillTemplate(texts::kRobotsTxtLeftAlone,
                                         {tree.Path("site/robots.txt"), texts::kRobotsTxtIsLink})));
    // Checked once more, since the second run could have followed the link as well.
    EXPECT_EQ(tree.ReadFile("notes"), "mine\n");
}
#endif

}  // namespace
}  // namespace velmora
