#include "run/run_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "list/atomic_file.h"
#include "support/os_limits.h"
#include "support/temp_tree.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using testing::TempTree;

// Records everything the run command tells its driver, in one sequence.
class RecordingReporter : public RunReporter {
  public:
    void AddLogLine(const std::string& line) override {
        log.push_back(line);
        events.push_back("log:" + line);
    }
    void SetBusyCursor(bool busy) override { events.emplace_back(busy ? "busy" : "default"); }
    void ProcessPendingEvents() override { ++pending_calls; }

    std::vector<std::string> log;
    std::vector<std::string> events;
    int pending_calls = 0;
};

std::string ResultLine(const std::string& folder, int count) {
    return "Папка «" + folder + "», обработано файлов: " + std::to_string(count) + ".";
}

struct CheckCase {
    const char* description;
    RunInputs inputs;  // "@" in the folder stands for the test's tree
    std::string expected_line;
};

void PrintTo(const CheckCase& row, std::ostream* out) { *out << row.description; }

class RunSiteListCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(RunSiteListCheckTest, ReportsTheFirstFailingCheckOnlyAndWritesNothing) {
    TempTree tree;
    tree.WriteFile("index.htm");
    RunInputs inputs = GetParam().inputs;
    if (inputs.folder == "@") inputs.folder = tree.root();
    RecordingReporter reporter;
    RunSiteList(inputs, reporter);
    EXPECT_THAT(reporter.events, ElementsAre("log:" + GetParam().expected_line));
    EXPECT_EQ(reporter.pending_calls, 0);
    EXPECT_THAT(tree.Names(), ElementsAre("index.htm"));
}

const char kNoFolder[] = "Ошибка: не указана локальная папка.";
const char kMissingFolder[] = "Ошибка: локальная папка отсутствует.";
const char kNoExtension[] = "Ошибка: не указано расширение страниц.";
const char kNoSite[] = "Ошибка: не указан URL сайта.";
const char kNoFileName[] = "Ошибка: не указано имя файла.";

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
                      CheckCase{"file name empty", {"@", "htm", "http://s/", "\t"}, kNoFileName}),
    [](const ::testing::TestParamInfo<CheckCase>& row) {
        std::string name = row.param.description;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(RunCommand, SuccessfulRunLogsWorkThenResultWithTheBusyCursorAround) {
    TempTree tree;
    tree.WriteFile("index.htm");
    tree.WriteFile("docs/a.htm");
    RecordingReporter reporter;
    RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, reporter);
    EXPECT_THAT(reporter.events,
                ElementsAre("log:...", "busy", "log:" + ResultLine(tree.root(), 2), "default"));
    const std::optional<std::string> list = tree.ReadFile("sitemap.txt");
    ASSERT_TRUE(list.has_value());
    EXPECT_THAT(*list, ::testing::HasSubstr("http://s.org/docs/a.htm\r\n"));
}

TEST(RunCommand, FolderWithOrWithoutTrailingSlashGivesTheSameResult) {
    TempTree tree;
    tree.WriteFile("a.htm");
    const std::string without_slash = tree.root().substr(0, tree.root().size() - 1);
    for (const std::string& folder : {without_slash, tree.root(), "  " + without_slash + "\t"}) {
        RecordingReporter reporter;
        RunSiteList({folder, "htm", "http://s.org/", "sitemap.txt"}, reporter);
        EXPECT_THAT(reporter.log, ElementsAre("...", ResultLine(tree.root(), 1))) << folder;
        EXPECT_EQ(tree.ReadFile("sitemap.txt"), "http://s.org/a.htm\r\n") << folder;
    }
}

TEST(RunCommand, ValuesAreTrimmedAndTheSiteUrlGetsItsSlash) {
    TempTree tree;
    tree.WriteFile("docs/a.HTM");
    RecordingReporter reporter;
    RunSiteList({tree.root(), " htm\t", " http://s.org/base ", " list.txt "}, reporter);
    EXPECT_THAT(reporter.log, ElementsAre("...", ResultLine(tree.root(), 1)));
    EXPECT_EQ(tree.ReadFile("list.txt"), "http://s.org/base/docs/a.HTM\r\n");
}

TEST(RunCommand, SiteUrlWarningsComeBeforeWorkBeginsAndTheRunGoesOn) {
    TempTree tree;
    tree.WriteFile("a.htm");
    RecordingReporter reporter;
    // A newline pasted into the field: one page must stay one line.
    RunSiteList({tree.root(), "htm", "s.org/x\ny", "sitemap.txt"}, reporter);
    EXPECT_THAT(
        reporter.log,
        ElementsAre(
            "Предупреждение: URL сайта «s.org/x%0Ay/» не начинается с «http://» или «https://».",
            "Предупреждение: URL сайта «s.org/x%0Ay/» содержит управляющие символы, в списке они "
            "записаны кодами %XX.",
            "...", ResultLine(tree.root(), 1)));
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), "s.org/x%0Ay/a.htm\r\n");
}

// POSIX only: 50,001 real files take minutes to make under Wine; the limits themselves are
// tested through ListWriter on every system.
#if !defined(_WIN32)
TEST(RunCommand, ListOverTheLimitsGetsAWarningThatSplitAvoids) {
    TempTree tree;
    // Four-letter names (aaaa.htm, aaab.htm, ...): 23 bytes a line with the site URL.
    for (long long i = 0; i <= kMaxUrlsPerList; ++i) {
        std::string name = "aaaa.htm";
        for (std::size_t n = static_cast<std::size_t>(i), at = 3; n > 0; n /= 26, --at)
            name[at] = static_cast<char>('a' + n % 26);
        tree.WriteFile(name);
    }
    const std::string warning =
        "Предупреждение: в файле списка 50001 адресов, 1150023 байт; поисковые системы читают "
        "из одного файла не больше 50000 адресов и 50 МБ (52428800 байт). Разбить список на "
        "части: velmora-list --split.";
    RecordingReporter whole;
    RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, whole);
    EXPECT_THAT(whole.log, ElementsAre("...", ResultLine(tree.root(), 50001), warning));

    ListOptions split;
    split.split = true;
    RecordingReporter parts;
    RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, parts, split);
    EXPECT_THAT(parts.log, ElementsAre("...", ResultLine(tree.root(), 50001)));
    EXPECT_TRUE(tree.Exists("sitemap-2.txt"));
}
#endif

TEST(RunCommand, ExtensionTypedAsAPatternMatchesNothingAndSaysWhy) {
    TempTree tree;
    tree.WriteFile("index.htm");
    for (const std::string extension : {".htm", "*.htm", "ht?"}) {
        RecordingReporter reporter;
        const RunSummary summary =
            RunSiteList({tree.root(), extension, "http://s.org/", "sitemap.txt"}, reporter);
        EXPECT_THAT(reporter.log,
                    ElementsAre("Предупреждение: расширение страниц «" + extension +
                                    "» пишется без точки и без знаков * и ? (например, htm): с "
                                    "ним не совпадёт ни один файл.",
                                "...", ResultLine(tree.root(), 0)))
            << extension;
        EXPECT_TRUE(summary.listed);
        EXPECT_EQ(summary.count, 0);
    }
    EXPECT_THAT(tree.Names(), ElementsAre("index.htm"));
}

TEST(RunCommand, ExclusionPatternsAreAlwaysApplied) {
    TempTree tree;
    tree.WriteFile("page100.htm");
    tree.WriteFile("_vti_cnf/a.htm");
    tree.WriteFile("ok.htm");
    RecordingReporter reporter;
    RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, reporter);
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), "http://s.org/ok.htm\r\n");
}

#if !defined(_WIN32)  // POSIX only: permission bits
TEST(RunCommand, NamesTheFirstTenUnreadableFoldersThenCountsTheRest) {
    TempTree tree;
    tree.WriteFile("a.htm");
    for (int i = 1; i <= 12; ++i) {
        const std::string folder = "locked" + std::to_string(i);
        tree.WriteFile(folder + "/b.htm");
        tree.SetMode(folder, 0);
    }
    testing::ScopedPermissionChecks permission_checks;
    RecordingReporter reporter;
    const RunSummary summary =
        RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, reporter);
    EXPECT_EQ(summary.count, 1);
    EXPECT_EQ(summary.folders_unreadable, 12);
    ASSERT_EQ(reporter.log.size(), 14U);
    EXPECT_EQ(reporter.log[0], "...");
    EXPECT_EQ(reporter.log[1], ResultLine(tree.root(), 1));
    std::set<std::string> named;
    for (std::size_t i = 2; i < 12; ++i) {
        const std::string& line = reporter.log[i];
        const std::string start = "Предупреждение: не удалось прочитать папку «" + tree.root();
        EXPECT_TRUE(line.starts_with(start)) << line;
        EXPECT_TRUE(line.ends_with("/»: Permission denied.")) << line;
        named.insert(line);
    }
    EXPECT_EQ(named.size(), 10U);
    EXPECT_EQ(reporter.log[12], "Предупреждение: и ещё папок, которые не удалось прочитать: 2.");
    EXPECT_EQ(reporter.log[13], "Предупреждение: не удалось прочитать папок: 12.");
    EXPECT_EQ(reporter.events.back(), "default");
}

TEST(RunCommand, AnUnreadableRootIsNamedToo) {
    TempTree tree;
    tree.WriteFile("site/a.htm");
    tree.SetMode("site", 0);
    testing::ScopedPermissionChecks permission_checks;
    RecordingReporter reporter;
    RunSiteList({tree.Path("site"), "htm", "http://s.org/", "sitemap.txt"}, reporter);
    EXPECT_THAT(reporter.log, ElementsAre("...", ResultLine(tree.Path("site/"), 0),
                                          "Предупреждение: не удалось прочитать папку «" +
                                              tree.Path("site/") + "»: Permission denied.",
                                          "Предупреждение: не удалось прочитать папок: 1."));
}
#endif

TEST(RunCommand, ShowsProgressAsTheWalkGoes) {
    class ProgressReporter : public RecordingReporter {
      public:
        void ShowProgress(const WalkProgress& progress) override { seen.push_back(progress); }
        std::vector<WalkProgress> seen;
    };
    TempTree tree;
    tree.WriteFile("a.htm");
    tree.WriteFile("sub/b.htm");
    tree.WriteFile("sub/deeper/c.txt");
    ProgressReporter reporter;
    RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, reporter);
    ASSERT_EQ(reporter.seen.size(), static_cast<std::size_t>(reporter.pending_calls));
    EXPECT_EQ(reporter.seen.back().folders_read, 3);
    EXPECT_EQ(reporter.seen.back().pages_found, 2);
    EXPECT_LE(reporter.seen.front().pages_found, 1);
}

TEST(RunCommand, WriteFailureRestoresTheCursorAndAddsNoResultLine) {
    TempTree tree;
    tree.WriteFile("a.htm");
    RecordingReporter reporter;
    EXPECT_THROW(RunSiteList({tree.root(), "htm", "http://s.org/", "missing/list.txt"}, reporter),
                 WriteError);
    EXPECT_THAT(reporter.events, ElementsAre("log:...", "busy", "default"));
    EXPECT_THAT(tree.Names(), ElementsAre("a.htm"));
}

TEST(RunCommand, ExceptionFromPendingEventsRestoresTheCursor) {
    class ThrowingReporter : public RecordingReporter {
      public:
        void ProcessPendingEvents() override { throw std::runtime_error("window closed"); }
    };
    TempTree tree;
    tree.WriteFile("a.htm");
    ThrowingReporter reporter;
    EXPECT_THROW(RunSiteList({tree.root(), "htm", "http://s.org/", "list.txt"}, reporter),
                 std::runtime_error);
    EXPECT_THAT(reporter.events, ElementsAre("log:...", "busy", "default"));
    EXPECT_FALSE(tree.Exists("list.txt"));
}

TEST(RunCommand, LetsPendingEventsRunForEveryEntry) {
    TempTree tree;
    tree.WriteFile("a.htm");
    tree.WriteFile("b.txt");
    tree.WriteFile("sub/c.htm");
    RecordingReporter reporter;
    RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, reporter);
    // Root: ".", "..", a.htm, b.txt, sub; sub: ".", "..", c.htm.
    EXPECT_EQ(reporter.pending_calls, 8);
}

TEST(RunCommand, EmptyFolderReportsZeroAndSaysTheOldListWasKept) {
    TempTree tree;
    RecordingReporter without_list;
    RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, without_list);
    EXPECT_THAT(without_list.log, ElementsAre("...", ResultLine(tree.root(), 0)));

    tree.WriteFile("sitemap.txt", "old\r\n");
    RecordingReporter with_list;
    RunSiteList({tree.root(), "htm", "http://s.org/", "sitemap.txt"}, with_list);
    EXPECT_THAT(with_list.log, ElementsAre("...", ResultLine(tree.root(), 0),
                                           "Предупреждение: страниц не найдено, файл списка «" +
                                               tree.Path("sitemap.txt") +
                                               "» от прошлого запуска оставлен как был."));
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), "old\r\n");
}

TEST(RunCommand, FolderGivenThroughALinkIsSearched) {
    VELMORA_SKIP_WITHOUT_LINKS();
    TempTree tree;
    tree.WriteFile("real/a.htm");
    tree.MakeSymlink("link", "real");
    RecordingReporter reporter;
    RunSiteList({tree.Path("link"), "htm", "http://s.org/", "sitemap.txt"}, reporter);
    EXPECT_THAT(reporter.log, ElementsAre("...", ResultLine(tree.Path("link/"), 1)));
    EXPECT_EQ(tree.ReadFile("real/sitemap.txt"), "http://s.org/a.htm\r\n");
}

}  // namespace
}  // namespace velmora
