/*
 * Runs RunSiteList on real temporary folders and compares what it logs, returns and leaves on disk
 * with what is expected. A recording reporter stands in for the driver and keeps the log lines,
 * the walk's start and end, and the progress calls. A run passes through input checks, warnings
 * about the inputs, the "..." line, the walk, and then the result lines, which come before the
 * walk's end is reported. The expected lines are built from the same text templates that the run
 * is held to, so the tests fix which line comes, with which values and in what order, rather than
 * its wording.
 */
#include "run/run_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "list/atomic_file.h"
#include "run/report_text.h"
#include "support/log_line_printer.h"
#include "support/os_limits.h"
#include "support/sitemap_files.h"
#include "support/temp_tree.h"
#include "text/text.h"
#include "texts/inputs.h"
#include "texts/run_report.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using testing::TempTree;

// Records everything the run command tells its driver: the lines with their kinds, and the
// lines and the walk's start and end in one sequence.
class RecordingReporter : public RunReporter {
  public:
    // The whole line goes to the log, but its text alone goes to the events, so a path attached to
    // a line is compared through the log and its place around the walk through the events.
    void AddLogLine(const LogLine& line) override {
        log.push_back(line);
        events.push_back("log:" + line.text);
    }
    void WalkStarted() override { events.emplace_back("walk started"); }
    void Progress(const WalkProgress& progress) override { seen.push_back(progress); }
    // A run that throws must still report the walk's end, and an exception leaving this call
    // during unwinding would end the program; hence noexcept.
    void WalkEnded() noexcept override { events.emplace_back("walk ended"); }

    // Progress calls are kept out of the events, so the expected order of lines and walk marks
    // does not depend on how many entries a tree has.
    std::vector<LogLine> log;
    std::vector<std::string> events;
    std::vector<WalkProgress> seen;  // one for each Progress call
};

// A run that passes its checks logs this line just before the walk starts. Warnings about the
// inputs come before it and result lines after it.
const LogLine kWorkBegins = InformationLine("...");

// Has no path attached, which is what a run with 0 pages logs, as it has no list file to point at.
// Its text equals that of ListedLine for the same folder and count, so the event checks can use it
// too.
LogLine ResultLine(const std::string& folder, int count) {
    return InformationLine(FillTemplate(texts::kResult, {folder, static_cast<long long>(count)}));
}

// The result line of a run that wrote the list `file_name` in `folder`, which it names.
LogLine ListedLine(const std::string& folder, int count, const std::string& file_name) {
    // The folder and the name are joined as they are, so the folder must end in "/", as the tree's
    // root does. Without it "/t/site" and "l.txt" would give "/t/sitel.txt".
    return InformationLine(FillTemplate(texts::kResult, {folder, static_cast<long long>(count)}),
                           folder + file_name);
}

// The line after it: the list file and its format.
LogLine WrittenLine(const std::string& folder, const std::string& file_name,
                    const char* format = texts::kFormatText) {
    // The same full path serves twice: inside the text, and as the path attached to the line.
    return InformationLine(FillTemplate(texts::kListWritten, {folder + file_name, format}),
                           folder + file_name);
}

// A set of inputs and the one error line it must give. The inputs are listed as folder, extension,
// site URL and list file name.
struct CheckCase {
    const char* description;
    RunInputs inputs;  // "@" in the folder stands for the test's tree
    std::string expected_line;
};

// googletest finds this by argument-dependent lookup and prints the description when a row fails;
// it must stay in the namespace of CheckCase.
void PrintTo(const CheckCase& row, std::ostream* out) { *out << row.description; }

class RunSiteListCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(RunSiteListCheckTest, ReportsTheFirstFailingCheckOnlyAndWritesNothing) {
    TempTree tree;
    // With a matching page in place, a run that wrongly got past the checks would write a list and
    // fail the comparison of names at the end.
    tree.WriteFile("index.htm");
    RunInputs inputs = GetParam().inputs;
    // The rows are built when the tests are registered, before a tree exists, so the real root can
    // be put in only here.
    if (inputs.folder == "@") inputs.folder = tree.root();
    RecordingReporter reporter;
    RunSiteList(inputs, reporter);
    // ElementsAre demands exactly one line, so neither a second failing check nor the "..." line
    // may follow.
    EXPECT_THAT(reporter.log, ElementsAre(ErrorLine(GetParam().expected_line)));
    EXPECT_THAT(reporter.events, ElementsAre("log:" + GetParam().expected_line));  // no walk
    EXPECT_THAT(reporter.seen, ::testing::IsEmpty());
    EXPECT_THAT(tree.Names(), ElementsAre("index.htm"));
}

// The wording of these lines is checked by the command line's tests; here, which one comes.
const char* const kNoFolder = texts::kNoFolder;
const char* const kMissingFolder = texts::kFolderMissing;
const char* const kNoExtension = texts::kNoExtension;
const char* const kNoSite = texts::kNoSiteUrl;
const char* const kNoFileName = texts::kNoFileName;
const char* const kNotWebScheme = texts::kSiteUrlScheme;
const char* const kNoHost = texts::kSiteUrlNoHost;

// A site URL check's line for `url` as the run shows it (trimmed, with its "/").
std::string SiteLine(const char* line, const char* url) { return FillTemplate(line, {url}); }

// The rows with several bad values fix the order of the checks: folder given, folder found,
// extension, site URL given, its scheme, its host, and last the file name. "/var/www" has neither
// a web scheme nor a host and is reported for its scheme. "HTTPS:s.org" passes the scheme check
// and fails on its host, so the case of the scheme does not matter.
INSTANTIATE_TEST_SUITE_P(
    RunCommand, RunSiteListCheckTest,
    ::testing::Values(CheckCase{"folder empty", {"", "htm", "http://s/", "l.txt"}, kNoFolder},
                      CheckCase{"folder of spaces is not given, not missing",
                                {" \t \r\n", "htm", "http://s/", "l.txt"},
                                kNoFolder},
                      CheckCase{"folder empty wins over all else", {"", "", "", ""}, kNoFolder},
                      CheckCase{"folder missing",
                                {"/no/such/folder", "htm", "http://s/", "l.txt"},
                                kMissingFolder},
                      CheckCase{"folder missing wins over empty values",
                                {"/no/such/folder", "", "", ""},
                                kMissingFolder},
                      CheckCase{"folder is a file",
                                {"/proc/self/status", "htm", "http://s/", "l.txt"},
                                kMissingFolder},
                      CheckCase{"extension empty", {"@", "", "http://s/", "l.txt"}, kNoExtension},
                      CheckCase{"extension of spaces", {"@", "  ", "", ""}, kNoExtension},
                      CheckCase{"site empty", {"@", "htm", " ", "l.txt"}, kNoSite},
                      CheckCase{"site empty wins over file name", {"@", "htm", "", ""}, kNoSite},
                      // Such a site URL would give a list of lines that are no URLs.
                      CheckCase{"site without a scheme",
                                {"@", "htm", " shop.example.ru ", "l.txt"},
                                SiteLine(kNotWebScheme, "shop.example.ru/")},
                      CheckCase{"site of a script",
                                {"@", "htm", "javascript:alert(1)", "l.txt"},
                                SiteLine(kNotWebScheme, "javascript:alert(1)/")},
                      CheckCase{"site of another scheme",
                                {"@", "htm", "ftp://s.org", "l.txt"},
                                SiteLine(kNotWebScheme, "ftp://s.org/")},
                      CheckCase{"site that is a path",
                                {"@", "htm", "/var/www", "l.txt"},
                                SiteLine(kNotWebScheme, "/var/www/")},
                      CheckCase{"site without a host",
                                {"@", "htm", "http:///x", "l.txt"},
                                SiteLine(kNoHost, "http:///x/")},
                      CheckCase{"site without the two slashes",
                                {"@", "htm", "HTTPS:s.org", "l.txt"},
                                SiteLine(kNoHost, "HTTPS:s.org/")},
                      CheckCase{"site with only a port",
                                {"@", "htm", "https://:8080", "l.txt"},
                                SiteLine(kNoHost, "https://:8080/")},
                      CheckCase{"site shown with its control characters as codes",
                                {"@", "htm", "s.org/a\nb", "l.txt"},
                                SiteLine(kNotWebScheme, "s.org/a%0Ab/")},
                      CheckCase{"site error wins over file name",
                                {"@", "htm", "s.org", ""},
                                SiteLine(kNotWebScheme, "s.org/")},
                      CheckCase{"file name empty", {"@", "htm", "http://s/", "\t"}, kNoFileName}),
    [](const ::testing::TestParamInfo<CheckCase>& row) {
        // googletest takes only letters, digits and "_" in a test's name and wants the names to be
        // unique. "folder empty" becomes "folder_empty", so two descriptions that differ only in
        // punctuation would clash.
        std::string name = row.param.description;
        for (char& c : name) {
            // isalnum is undefined for negative values, which a plain char can hold for bytes
            // above 127; hence the cast.
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(RunCommand, SuccessfulRunLogsWorkThenResultAroundTheWalk) {
    TempTree tree;
    tree.WriteFile("index.htm");
    tree.WriteFile("docs/a.htm");
    RecordingReporter reporter;
    RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, reporter);
    EXPECT_THAT(reporter.log, ElementsAre(kWorkBegins, ListedLine(tree.root(), 2, "sitemap.txt"),
                                          WrittenLine(tree.root(), "sitemap.txt")));
    // The result lines stand between the walk's start and end: a driver gets the end mark after
    // the last line, not when the last folder has been read.
    EXPECT_THAT(reporter.events,
                ElementsAre("log:...", "walk started", "log:" + ResultLine(tree.root(), 2).text,
                            "log:" + WrittenLine(tree.root(), "sitemap.txt").text, "walk ended"));
    const std::optional<std::string> list = tree.ReadFile("sitemap.txt");
    // Stops the test when there is no list, since reading the value of an empty optional is
    // undefined.
    ASSERT_TRUE(list.has_value());
    // One page is looked for by its line, because without sorting the order of the two pages in
    // the list is not fixed.
    EXPECT_THAT(*list, ::testing::HasSubstr("http://s.org/docs/a.htm\r\n"));
}

TEST(RunCommand, FolderWithOrWithoutTrailingSlashGivesTheSameResult) {
    TempTree tree;
    tree.WriteFile("a.htm");
    // The root ends in "/", so dropping its last character gives the same folder without the
    // slash.
    const std::string without_slash = tree.root().substr(0, tree.root().size() - 1);
    // The three runs share one tree, so the second and third replace the list of the run before.
    // The same three lines are expected each time: replacing a list adds no line, and the .txt
    // file does not count as a page.
    for (const std::string& folder : {without_slash, tree.root(), "  " + without_slash + "\t"}) {
        RecordingReporter reporter;
        RunSiteList({folder, "htm", "http://s.org/", "sitemap.txt"}, reporter);
        EXPECT_THAT(reporter.log,
                    ElementsAre(kWorkBegins, ListedLine(tree.root(), 1, "sitemap.txt"),
                                WrittenLine(tree.root(), "sitemap.txt")))
            << folder;
        EXPECT_EQ(tree.ReadFile("sitemap.txt"), "http://s.org/a.htm\r\n") << folder;
    }
}

TEST(RunCommand, ValuesAreTrimmedAndTheSiteUrlGetsItsSlash) {
    TempTree tree;
    tree.WriteFile("docs/a.HTM");
    RecordingReporter reporter;
    RunSiteList({tree.root(), " htm\t", " http://s.org/base ", " list.txt "}, reporter);
    EXPECT_THAT(reporter.log, ElementsAre(kWorkBegins, ListedLine(tree.root(), 1, "list.txt"),
                                          WrittenLine(tree.root(), "list.txt")));
    EXPECT_EQ(tree.ReadFile("list.txt"), "http://s.org/base/docs/a.HTM\r\n");
}

// A control character in a site URL with a good scheme and host is a warning only; it is written
// as its code and the run goes on. The URL in the warning has the same form as in the list.
TEST(RunCommand, SiteUrlWarningsComeBeforeWorkBeginsAndTheRunGoesOn) {
    TempTree tree;
    tree.WriteFile("a.htm");
    RecordingReporter reporter;
    // A newline pasted into the field: one page must stay one line.
    RunSiteList({tree.root(), "htm", "https://s.org/x\ny", "sitemap.txt"}, reporter);
    EXPECT_THAT(
        reporter.log,
        ElementsAre(WarningLine(FillTemplate(texts::kSiteUrlControls, {"https://s.org/x%0Ay/"})),
                    kWorkBegins, ListedLine(tree.root(), 1, "sitemap.txt"),
                    WrittenLine(tree.root(), "sitemap.txt")));
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), "https://s.org/x%0Ay/a.htm\r\n");
}

// Three folders of 120 Cyrillic letters: each letter is six characters as %XX, 2,190 in all.
TEST(RunCommand, PagesTooLongForAnXmlLocAreLeftOutWithOneWarning) {
    TempTree tree;
    std::string folder;
    // The letter takes two bytes in UTF-8, so a folder name is 240 bytes long, within the 255 that
    // common Linux file systems allow. That is why the length is spread over three nested folders.
    for (int i = 0; i < 120; ++i) folder += "ж";
    const std::string deep = folder + "/" + folder + "/" + folder + "/";
    tree.WriteFile("short.htm");
    tree.WriteFile(deep + "a.htm");
    tree.WriteFile(deep + "b.htm");
    // The expected URL is put together by hand, with D0 B6 as the letter's UTF-8 bytes. The codes
    // alone come to 3 x 720 = 2,160 characters, past the 2,048 that the sitemap protocol sets for
    // a loc.
    std::string deep_url = "https://s.org/";
    for (int i = 0; i < 3; ++i) {
        for (int letter = 0; letter < 120; ++letter) deep_url += "%D0%B6";
        deep_url += '/';
    }
    RecordingReporter reporter;
    ListOptions options;
    options.format = ListFormat::kXml;
    // Sorting fixes the order in which the warning names a.htm and b.htm; otherwise it would
    // follow the file system.
    options.sort = true;
    const RunSummary summary =
        RunSiteList({tree.root(), "htm", "https://s.org", "sitemap.xml"}, reporter, options);
    // The two pages left out are not part of the count, which gives the pages really in the list.
    EXPECT_EQ(summary.count, 1);
    EXPECT_THAT(reporter.log,
                ElementsAre(kWorkBegins, ListedLine(tree.root(), 1, "sitemap.xml"),
                            WrittenLine(tree.root(), "sitemap.xml", texts::kFormatXml),
                            WarningLine(FillTemplate(
                                texts::kTooLongForLoc,
                                {2LL, "«" + deep_url + "a.htm», «" + deep_url + "b.htm»"}))));
    const std::optional<std::string> list = tree.ReadFile("sitemap.xml");
    ASSERT_TRUE(list.has_value());
    EXPECT_THAT(*list, ::testing::HasSubstr("<loc>https://s.org/short.htm</loc>"));
    // No trace of the long folders may remain in the file, not even a cut-off URL.
    EXPECT_THAT(*list, ::testing::Not(::testing::HasSubstr("%D0%B6")));
#if !defined(_WIN32)  // xmllint runs on Linux
    const testing::CommandOutput check = testing::ValidateUrlset(tree.Path("sitemap.xml"));
    EXPECT_EQ(check.status, 0) << check.output;
#endif
}

// POSIX only: 50,001 real files take minutes to make under Wine; the limits themselves are
// tested through ListWriter on every system.
#if !defined(_WIN32)
TEST(RunCommand, ListOverTheLimitsGetsAWarningThatSplitAvoids) {
    // The "<=" makes one file more than a list may hold: i runs from 0 to 50,000, which gives
    // 50,001 pages.
    TempTree tree;
    // Four-letter names (aaaa.htm, aaab.htm, ...): 23 bytes a line with the site URL.
    for (long long i = 0; i <= kMaxUrlsPerList; ++i) {
        std::string name = "aaaa.htm";
        // Writes i in base 26 from the last letter backwards: 27 gives "b" at place 3 and "b" at
        // place 2, so "aabb.htm". Four letters hold 456,976 names, so the numbers up to 50,000
        // fit. For the largest ones the place wraps below 0 after the fourth letter, but n is then
        // 0 and the loop ends before it is used.
        for (std::size_t n = static_cast<std::size_t>(i), at = 3; n > 0; n /= 26, --at)
            name[at] = static_cast<char>('a' + n % 26);
        tree.WriteFile(name);
    }
    // How to split is each front end's own advice: the run states the fact only.
    const LogLine warning = WarningLine(FillTemplate(texts::kOverLimits, {50001LL, 1150023LL}),
                                        tree.Path("sitemap.txt"));
    RecordingReporter whole;
    const RunSummary over =
        RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, whole);
    // Going over the limits is no error: the list is written whole and the warning follows the
    // normal result lines.
    EXPECT_THAT(whole.log, ElementsAre(kWorkBegins, ListedLine(tree.root(), 50001, "sitemap.txt"),
                                       WrittenLine(tree.root(), "sitemap.txt"), warning));
    EXPECT_TRUE(over.over_limits);

    // The same tree is used again on purpose, so that the first run's sitemap.txt is there for the
    // split run to remove and report.
    ListOptions split;
    split.split = true;
    RecordingReporter parts;
    const RunSummary within =
        RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, parts, split);
    // The unsplit list of the first run is no file of the split one.
    EXPECT_THAT(
        parts.log,
        ElementsAre(kWorkBegins, ListedLine(tree.root(), 50001, "sitemap-1.txt"),
                    InformationLine(FillTemplate(texts::kSplitTextWritten,
                                                 {tree.root(), texts::kFormatText, 2LL,
                                                  "«sitemap-1.txt», «sitemap-2.txt»"}),
                                    tree.Path("sitemap-1.txt")),
                    InformationLine(FillTemplate(texts::kPartsRemoved, {1LL, "«sitemap.txt»"}))));
    // This flag speaks of the files as written. The page count is the same as in the first run,
    // but two parts keep within the limits.
    EXPECT_FALSE(within.over_limits);
    EXPECT_TRUE(tree.Exists("sitemap-2.txt"));
    EXPECT_FALSE(tree.Exists("sitemap.txt"));
    // The report names the files each run wrote.
    EXPECT_THAT(over.report.list_files, ElementsAre("sitemap.txt"));
    // The report holds names relative to the site folder, in the order of the parts, while the log
    // lines attach full paths.
    EXPECT_THAT(within.report.list_files, ElementsAre("sitemap-1.txt", "sitemap-2.txt"));
    EXPECT_TRUE(within.report.complete());
}
#endif

TEST(RunCommand, ExtensionThatNoFileCanHaveMatchesNothingAndSaysWhy) {
    TempTree tree;
    tree.WriteFile("index.htm");
    tree.WriteFile("pack.tar.gz");
    // A leading dot, "*" or "?" is explained as a pattern, while a dot further on, as in "tar.gz"
    // or "htm.", gets the other text.
    const char* const pattern = texts::kExtensionLooksLikePattern;
    const char* const dotted = texts::kExtensionHasDot;
    const struct {
        std::string extension;
        const char* why;
    } rows[] = {
        {".htm", pattern},
        {"*.htm", pattern},
        {"ht?", pattern},
        // Compared after a name's last dot: "pack.tar.gz" has the extension "gz".
        {"tar.gz", dotted},
        {"htm.", dotted},
    };
    // The rows can share one tree because a run with 0 pages writes no list; the names compared
    // after the loop confirm it.
    for (const auto& row : rows) {
        RecordingReporter reporter;
        const RunSummary summary =
            RunSiteList({tree.root(), row.extension, "http://s.org/", "sitemap.txt"}, reporter);
        // The hint points at the extension meant.
        EXPECT_THAT(reporter.log,
                    ElementsAre(WarningLine(FillTemplate(row.why, {row.extension})), kWorkBegins,
                                ResultLine(tree.root(), 0),
                                WarningLine(FillTemplate(texts::kOtherPageExtensions,
                                                         {row.extension, "«htm» (1)"}),
                                            tree.root())))
            << row.extension;
        // "listed" tells that the search was carried out, not that it found something. A run
        // stopped by a check has it false.
        EXPECT_TRUE(summary.listed);
        EXPECT_EQ(summary.count, 0);
    }
    EXPECT_THAT(tree.Names(), ElementsAre("index.htm", "pack.tar.gz"));
}

std::string ExcludedLine(long long count, const std::vector<std::string>& named,
                         const std::string& more = "") {
    std::string names;
    // Quotes the pages and joins them with a comma, so "a" and "b" give "«a», «b»".
    for (const std::string& page : named) names += (names.empty() ? "«" : ", «") + page + "»";
    return FillTemplate(texts::kExcluded, {count, names + more});
}

// What the default patterns leave out is said in one information line after the result, so
// that a page no one meant to skip ("00" in top100.htm, in a folder 2009) is seen; a web
// editor's own files are no one's pages and stay silent.
TEST(RunCommand, ExclusionPatternsAreAlwaysAppliedAndWhatTheyLeaveOutIsNamed) {
    TempTree tree;
    tree.WriteFile("top100.htm");
    tree.WriteFile("news/2009/jan.htm");
    tree.WriteFile("_vti_cnf/a.htm");
    tree.WriteFile("ok.htm");
    RecordingReporter reporter;
    RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, reporter);
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), "http://s.org/ok.htm\r\n");
    const std::string top = tree.Path("top100.htm");
    const std::string jan = tree.Path("news/2009/jan.htm");
    // Stops the test here if a line is missing, as the lines are then read by index.
    ASSERT_EQ(reporter.log.size(), 4U);
    EXPECT_EQ(reporter.log[1], ListedLine(tree.root(), 1, "sitemap.txt"));
    EXPECT_EQ(reporter.log[2], WrittenLine(tree.root(), "sitemap.txt"));
    // In the order the walk met them; the first one named is the one to open.
    EXPECT_THAT(reporter.log[3],
                ::testing::AnyOf(InformationLine(ExcludedLine(2, {top, jan}), top),
                                 InformationLine(ExcludedLine(2, {jan, top}), jan)));
    // The line about excluded pages is also logged before the walk's end.
    EXPECT_EQ(reporter.events.back(), "walk ended");
}

// The log after "..." is the report rendered, whatever the report holds.
void ExpectLogIsTheReport(const RecordingReporter& reporter, const RunSummary& summary) {
    // Holds only for runs whose inputs cause no warning, since such a warning would come before
    // "..." and is not part of the expected lines.
    std::vector<LogLine> expected{kWorkBegins};
    for (const LogLine& line : ReportLines(summary.report)) expected.push_back(line);
    EXPECT_EQ(reporter.log, expected);
}

TEST(RunCommand, NamesTheFirstTenExcludedPagesThenCountsTheRest) {
    TempTree tree;
    tree.WriteFile("kept.htm");
    // The "00" in the folder's name is enough to exclude the twelve pages in it.
    for (int i = 1; i <= 12; ++i) tree.WriteFile("old00/p" + std::to_string(i) + ".htm");
    RecordingReporter reporter;
    const RunSummary summary =
        RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, reporter);
    EXPECT_EQ(summary.report.count, 1);
    EXPECT_EQ(summary.report.excluded.count, 12);
    const std::vector<std::string>& named = summary.report.excluded.named;
    // The set drops repeats, so 10 means ten different pages. Which ten they are depends on the
    // order of the walk, so just the shape of each path is checked.
    EXPECT_EQ(std::set<std::string>(named.begin(), named.end()).size(), 10U);
    for (const std::string& page : named) {
        EXPECT_TRUE(page.starts_with(tree.Path("old00/p")) && page.ends_with(".htm")) << page;
    }
    ExpectLogIsTheReport(reporter, summary);
}

#if !defined(_WIN32)  // POSIX only: permission bits
TEST(RunCommand, NamesTheFirstTenUnreadableFoldersThenCountsTheRest) {
    TempTree tree;
    tree.WriteFile("a.htm");
    for (int i = 1; i <= 12; ++i) {
        const std::string folder = "locked" + std::to_string(i);
        tree.WriteFile(folder + "/b.htm");
        // The mode is changed after the file is made, because nothing could be created in the
        // folder afterwards.
        tree.SetMode(folder, 0);
    }
    // Root on Linux reads folders whatever their mode, so the run must happen while this object
    // lives for the locked folders to count as unreadable.
    testing::ScopedPermissionChecks permission_checks;
    RecordingReporter reporter;
    const RunSummary summary =
        RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, reporter);
    // Unreadable folders below the root do not stop the run: a.htm is still listed, and the report
    // is marked as not complete instead.
    EXPECT_EQ(summary.count, 1);
    EXPECT_EQ(summary.folders_unreadable, 12);
    EXPECT_EQ(summary.report.folders_unreadable, 12);
    std::set<std::string> named;
    for (const UnreadableFolder& folder : summary.report.unreadable_folders) {
        EXPECT_TRUE(folder.path.starts_with(tree.root() + "locked")) << folder.path;
        EXPECT_TRUE(folder.path.ends_with("/")) << folder.path;
        // This is the system's text for EACCES in the C locale.
        EXPECT_EQ(folder.reason, "Permission denied") << folder.path;
        named.insert(folder.path);
    }
    EXPECT_EQ(named.size(), 10U);
    EXPECT_FALSE(summary.report.complete());
    ExpectLogIsTheReport(reporter, summary);
    EXPECT_EQ(reporter.events.back(), "walk ended");
}

// The site folder itself is no folder among many: a list made from nothing would pass for
// the list of an empty site.
TEST(RunCommand, AnUnreadableSiteFolderIsAnErrorBeforeAnythingBegins) {
    // The three modes all lack the read bit, so the folder's names cannot be listed. 0333 still
    // lets files be created in it, so a failure to write would not stop the run there.
    for (const unsigned mode : {0333U, 0111U, 0U}) {
        // The trace shows the mode in decimal: 0333 appears as 219 and 0111 as 73.
        SCOPED_TRACE(mode);
        TempTree tree;
        tree.WriteFile("site/a.htm");
        tree.WriteFile("site/sitemap.txt", "http://s.org/old.htm\r\n");
        tree.SetMode("site", mode);
        RecordingReporter reporter;
        // Declared outside the block because it is checked after the permission checks' scope has
        // ended.
        RunSummary summary;
        {
            testing::ScopedPermissionChecks permission_checks;
            // The extension is left empty, which is an error of its own, to show that the
            // unreadable folder is reported first.
            summary =
                RunSiteList({tree.Path("site"), "", "http://s.org/", "sitemap.txt"}, reporter);
        }
        // Ahead of the later checks, as the folder's other problems are.
        const std::string line =
            FillTemplate(texts::kLocalFolderUnreadable, {tree.Path("site/"), "Permission denied"});
        EXPECT_THAT(reporter.log, ElementsAre(ErrorLine(line, tree.Path("site/"))));
        EXPECT_THAT(reporter.events, ElementsAre("log:" + line));  // no walk
        EXPECT_FALSE(summary.listed);
        // Gives the folder its rights back, so that the old list can be read and compared.
        tree.SetMode("site", 0755);
        EXPECT_EQ(tree.ReadFile("site/sitemap.txt"), "http://s.org/old.htm\r\n");
    }
}
#endif

// A list file name as typed, and what must come of it. An empty second value turns the row into a
// refusal.
struct FileNameCase {
    std::string file_name;  // "{tree}" stands for the tree's root, outside the site folder
    std::string written;    // where the list lands below the tree; "" when it is refused
};

void PrintTo(const FileNameCase& row, std::ostream* out) { *out << row.file_name; }

class RunSiteListFileNameTest : public ::testing::TestWithParam<FileNameCase> {};

// A split XML list on trial: its index would also publish the parts' URLs wherever they went.
TEST_P(RunSiteListFileNameTest, ListFileStaysInsideTheSiteFolder) {
    TempTree tree;
    // The site is a subfolder of the tree, so a list that slipped out of it would land in the
    // tree's root, where the names are checked too.
    tree.WriteFile("site/index.htm");
    tree.MakeDir("site/sub");
    std::string file_name = GetParam().file_name;
    // The 6 is the length of "{tree}". The root already ends in "/", so "{tree}e.xml" becomes an
    // absolute path to e.xml beside the site folder.
    if (file_name.starts_with("{tree}")) file_name = tree.root() + file_name.substr(6);
    ListOptions split_xml;
    split_xml.format = ListFormat::kXml;
    split_xml.split = true;
    RecordingReporter reporter;
    const RunSummary summary =
        RunSiteList({tree.Path("site"), "htm", "http://s.org/", file_name}, reporter, split_xml);
    if (GetParam().written.empty()) {
        const std::string refused = texts::kFileLeavesFolder;
        EXPECT_THAT(reporter.log, ElementsAre(ErrorLine(refused)));
        EXPECT_THAT(reporter.events, ElementsAre("log:" + refused));  // no walk
        EXPECT_FALSE(summary.listed);
        // The names are compared at three levels, so a refused run cannot have left a list, a part
        // or a new folder in any of them.
        EXPECT_THAT(tree.Names(), ElementsAre("site"));
        EXPECT_THAT(tree.Names("site"), ElementsAre("index.htm", "sub"));
        EXPECT_THAT(tree.Names("site/sub"), ::testing::IsEmpty());
        return;
    }
    EXPECT_EQ(summary.count, 1);
    const std::optional<std::string> index = tree.ReadFile(GetParam().written);
    ASSERT_TRUE(index.has_value());
    // The file under the asked name must be the index, not a part, since the list is split.
    EXPECT_THAT(*index, ::testing::HasSubstr("<sitemapindex "));
}

// A ".." is refused when it is a whole step of the path, wherever it stands; "..e.xml" and
// "e..xml" merely contain dots and stay plain names. A "." step is dropped, so "./e.xml" lands as
// "site/e.xml".
std::vector<FileNameCase> FileNameCases() {
    std::vector<FileNameCase> rows = {
        {"../e.xml", ""},
        {"sub/../../e.xml", ""},
        {"sub/../e.xml", ""},  // back inside, but ".." is never taken
        {"..", ""},
        {"sub/..", ""},
        {"{tree}e.xml", ""},
        {"{tree}site/e.xml", ""},  // absolute, even where it would land inside
        {"./e.xml", "site/e.xml"},
        {"sub/./e.xml", "site/sub/e.xml"},
        {"..e.xml", "site/..e.xml"},
        {"e..xml", "site/e..xml"},
    };
#if defined(_WIN32)
    // Here "\" separates folders as well, and a drive letter or a share name leads out of the site
    // folder.
    rows.insert(rows.end(), {
                                {"..\\e.xml", ""},
                                {"sub\\..\\..\\e.xml", ""},
                                {"\\e.xml", ""},
                                {"\\\\server\\share\\e.xml", ""},
                                {"C:\\e.xml", ""},
                                {"C:e.xml", ""},  // relative to the drive's current folder
                                {"c:/e.xml", ""},
                            });
#else
    // Only "/" separates folders here: these are plain names inside the folder.
    rows.insert(rows.end(), {
                                {"..\\e.xml", "site/..\\e.xml"},
                                {"C:e.xml", "site/C:e.xml"},
                            });
#endif
    return rows;
}

INSTANTIATE_TEST_SUITE_P(RunCommand, RunSiteListFileNameTest, ::testing::ValuesIn(FileNameCases()),
                         [](const ::testing::TestParamInfo<FileNameCase>& row) {
                             // The index keeps the names unique: "../e.xml" and "..\e.xml" would
                             // both turn into "___e_xml".
                             std::string name = std::to_string(row.index) + "_";
                             for (const char c : row.param.file_name) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(RunCommand, ReportsProgressAsTheWalkGoes) {
    TempTree tree;
    tree.WriteFile("a.htm");
    tree.WriteFile("sub/b.htm");
    tree.WriteFile("sub/deeper/c.txt");
    RecordingReporter reporter;
    RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, reporter);
    ASSERT_FALSE(reporter.seen.empty());
    // The root, sub and deeper make three folders; the .txt file is no page, so the last call
    // shows two pages.
    EXPECT_EQ(reporter.seen.back().folders_read, 3);
    EXPECT_EQ(reporter.seen.back().pages_found, 2);
    // The order of the entries is not fixed, and the first may be the folder sub. One call comes
    // per entry, so at most one page can be known by then.
    EXPECT_LE(reporter.seen.front().pages_found, 1);
}

TEST(RunCommand, WriteFailureEndsTheWalkAndAddsNoResultLine) {
    TempTree tree;
    tree.WriteFile("a.htm");
    RecordingReporter reporter;
    // The name stays inside the site folder and so passes the checks. The failure comes from the
    // folder "missing", which is not there and which the run does not create.
    EXPECT_THROW(RunSiteList({tree.root(), "htm", "http://s.org/", "missing/list.txt"}, reporter),
                 WriteError);
    EXPECT_THAT(reporter.events, ElementsAre("log:...", "walk started", "walk ended"));
    // Neither a partly written file nor the missing folder may be left behind.
    EXPECT_THAT(tree.Names(), ElementsAre("a.htm"));
}

// An exception thrown by the driver passes through the run to the caller with its type kept. The
// driver still hears that the walk ended, so it can close what it opened at the start.
TEST(RunCommand, ExceptionFromProgressEndsTheWalk) {
    class ThrowingReporter : public RecordingReporter {
      public:
        void Progress(const WalkProgress& /*progress*/) override {
            throw std::runtime_error("window closed");
        }
    };
    TempTree tree;
    tree.WriteFile("a.htm");
    ThrowingReporter reporter;
    EXPECT_THROW(RunSiteList({tree.root(), "htm", "http://s.org/", "list.txt"}, reporter),
                 std::runtime_error);
    EXPECT_THAT(reporter.events, ElementsAre("log:...", "walk started", "walk ended"));
    EXPECT_FALSE(tree.Exists("list.txt"));
}

// Files of other extensions and folders bring a progress call as well, not just pages. The list
// written into the same folder adds none.
TEST(RunCommand, ReportsProgressAfterEveryEntry) {
    TempTree tree;
    tree.WriteFile("a.htm");
    tree.WriteFile("b.txt");
    tree.WriteFile("sub/c.htm");
    RecordingReporter reporter;
    RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, reporter);
    // Root: a.htm, b.txt, sub; sub: c.htm ("." and ".." are no entries of the walk).
    EXPECT_EQ(reporter.seen.size(), 4U);
}

TEST(RunCommand, EmptyFolderReportsZeroAndSaysTheOldListWasKept) {
    TempTree tree;
    RecordingReporter without_list;
    RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, without_list);
    // With no earlier list in the folder there is nothing to keep, so no warning follows the
    // result.
    EXPECT_THAT(without_list.log, ElementsAre(kWorkBegins, ResultLine(tree.root(), 0)));

    tree.WriteFile("sitemap.txt", "http://s.org/old.htm\r\n");
    RecordingReporter with_list;
    const RunSummary summary =
        RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, with_list);
    // Holds the full path, unlike the names in list_files, and the same path appears in the
    // warning's text.
    EXPECT_EQ(summary.report.old_list_kept, tree.Path("sitemap.txt"));
    EXPECT_THAT(
        with_list.log,
        ElementsAre(kWorkBegins, ResultLine(tree.root(), 0),
                    WarningLine(FillTemplate(texts::kOldListKept, {tree.Path("sitemap.txt")}),
                                tree.Path("sitemap.txt"))));
    // An empty result must not replace a list that has pages in it.
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), "http://s.org/old.htm\r\n");
}

// A split XML list is named by its index, the one file search engines are given.
TEST(RunCommand, SplitXmlListIsNamedByItsIndexThenEachPart) {
    TempTree tree;
    tree.WriteFile("a.htm");
    tree.WriteFile("b.htm");
    // No format is set here, yet the expected line speaks of XML with gzip: the ending of
    // "sitemap.xml.gz" decides.
    ListOptions split;
    split.split = true;
    RecordingReporter reporter;
    const RunSummary summary =
        RunSiteList({tree.root(), "htm", "https://s.org", "sitemap.xml.gz"}, reporter, split);
    // Two pages are far below the limits, and the split list still consists of an index and one
    // part, with the index first. The check also guards the read of the second name.
    ASSERT_EQ(summary.report.list_files.size(), 2U);
    // The part's name is taken from the report, so this test does not depend on how parts are
    // named, only on the file being there.
    const std::string& part = summary.report.list_files[1];
    EXPECT_TRUE(tree.Exists(part)) << part;
    const std::string index = tree.Path("sitemap.xml.gz");
    EXPECT_THAT(reporter.log, ElementsAre(kWorkBegins, ListedLine(tree.root(), 2, "sitemap.xml.gz"),
                                          InformationLine(FillTemplate(texts::kSplitXmlWritten,
                                                                       {index, "XML, сжатие gzip",
                                                                        1LL, "«" + part + "»"}),
                                                          index)));
}

// The files of a small site, the extension asked for and the counts the hint must show. The name
// is used unchanged as the test's name, so it may hold only letters, digits and "_".
struct HintCase {
    const char* name;
    std::vector<std::string> files;
    std::string extension;
    std::string counts;  // the hint's counts; empty: no hint
};

void PrintTo(const HintCase& row, std::ostream* out) { *out << row.name; }

class ExtensionHintTest : public ::testing::TestWithParam<HintCase> {};

// A site of .html pages run with the window's "htm" gets 0 pages; the log says why.
TEST_P(ExtensionHintTest, NamesOtherPageExtensionsOnlyWhenNoPageWasListed) {
    TempTree tree;
    for (const std::string& file : GetParam().files) tree.WriteFile(file);
    RecordingReporter reporter;
    const RunSummary summary =
        RunSiteList({tree.root(), GetParam().extension, "http://s.org/", "sitemap.txt"}, reporter);
    ASSERT_TRUE(summary.listed);
    ExpectLogIsTheReport(reporter, summary);
    // The hint up to the extension asked: no other line starts so.
    const std::string hint = FillTemplate(texts::kOtherPageExtensions, {GetParam().extension, ""});
    // Cuts the filled template after its first closing quote, so the start holds the extension
    // asked for but no counts. The quote is two bytes long in UTF-8, which is why its size is
    // added rather than 1.
    const std::string hint_start = hint.substr(0, hint.find("»") + std::string_view("»").size());
    std::vector<LogLine> hints;
    for (const LogLine& line : reporter.log) {
        if (line.text.starts_with(hint_start)) hints.push_back(line);
    }
    // Rows without a hint end here, because their page count differs: one of them lists a page and
    // the others list none.
    if (GetParam().counts.empty()) {
        EXPECT_THAT(hints, ::testing::IsEmpty());
        return;
    }
    EXPECT_EQ(summary.count, 0);
    EXPECT_THAT(hints,
                ElementsAre(WarningLine(FillTemplate(texts::kOtherPageExtensions,
                                                     {GetParam().extension, GetParam().counts}),
                                        tree.root())));
}

INSTANTIATE_TEST_SUITE_P(
    RunCommand, ExtensionHintTest,
    ::testing::Values(
        HintCase{"html_site_run_with_htm",
                 {"index.html", "docs/a.html", "docs/B.HTML", "style.css", "logo.png"},
                 "htm",
                 "«html» (3)"},
        HintCase{"each_extension_counted_in_a_fixed_order",
                 {"a.php", "b.PHP", "c.shtml", "d.asp", "e.xhtml", "f.htm", "g.html"},
                 "txt",
                 "«html» (1), «shtml» (1), «xhtml» (1), «php» (2), «asp» (1), «htm» (1)"},
        HintCase{"excluded_and_hidden_files_not_counted",
                 {"a.html", "top100.html", "_vti_cnf/b.html", ".git/c.html", "2009/d.html"},
                 "htm",
                 "«html» (1)"},
        HintCase{"pages_listed_give_no_hint", {"a.htm", "b.html", "c.php"}, "htm", ""},
        HintCase{"excluded_pages_give_no_hint", {"top100.htm", "b.html"}, "htm", ""},
        HintCase{"empty_folder_gives_no_hint", {}, "htm", ""},
        HintCase{
            "no_page_extension_gives_no_hint", {"a.txt", "b.css", "html", "c.htmlx"}, "htm", ""}),
    [](const ::testing::TestParamInfo<HintCase>& row) { return std::string(row.param.name); });

TEST(RunCommand, FolderGivenThroughALinkIsSearched) {
    // Comes first so that a system without links skips the test before it makes any files.
    VELMORA_SKIP_WITHOUT_LINKS();
    TempTree tree;
    tree.WriteFile("real/a.htm");
    tree.MakeSymlink("link", "real");
    RecordingReporter reporter;
    RunSiteList({tree.Path("link"), "htm", "http://s.org/", "sitemap.txt"}, reporter);
    // The log keeps the path as the user gave it, through the link, while the list itself lands in
    // the real folder.
    EXPECT_THAT(reporter.log,
                ElementsAre(kWorkBegins, ListedLine(tree.Path("link/"), 1, "sitemap.txt"),
                            WrittenLine(tree.Path("link/"), "sitemap.txt")));
    EXPECT_EQ(tree.ReadFile("real/sitemap.txt"), "http://s.org/a.htm\r\n");
}

}  // namespace
}  // namespace velmora
