#include "run/list_name_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "run/run_command.h"
#include "support/log_line_printer.h"
#include "support/temp_tree.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using testing::TempTree;

class LinesReporter : public RunReporter {
  public:
    void AddLogLine(const LogLine& line) override { log.push_back(line); }
    void WalkStarted() override { walked = true; }
    void Progress(const WalkProgress&) override {}
    void WalkEnded() noexcept override {}

    std::vector<LogLine> log;
    bool walked = false;
};

constexpr const char* kRules = "User-agent: *\nDisallow: /private/\n";

struct NameCase {
    std::string label;
    std::string file_name;
    std::function<void(const TempTree&)> make;  // beside index.htm and robots.txt
    bool split = false;
    std::string refused_file;    // empty: the list is written; else the file the error names
    bool as_robots_txt = false;  // the error is the robots.txt one
};

void PrintTo(const NameCase& row, std::ostream* out) { *out << row.label; }

class ListNameTest : public ::testing::TestWithParam<NameCase> {};

// A list never replaces the site's rules or a file that is not a list; an old list it does.
TEST_P(ListNameTest, RefusesBeforeAnythingIsWrittenOrWritesTheList) {
    const NameCase& row = GetParam();
    if (row.label.starts_with("Link")) VELMORA_SKIP_WITHOUT_LINKS();
    TempTree tree;
    tree.WriteFile("index.htm", "<!DOCTYPE html><title>home</title>");
    tree.WriteFile("robots.txt", kRules);
    if (row.make) row.make(tree);
    const std::vector<std::string> names = tree.Names();
    ListOptions options;
    options.split = row.split;
    options.format =
        row.file_name.find(".xml") != std::string::npos ? ListFormat::kXml : ListFormat::kText;
    LinesReporter reporter;
    const RunSummary summary =
        RunSiteList({tree.root(), "htm", "https://s.org/", row.file_name}, reporter, options);
    EXPECT_EQ(tree.ReadFile("robots.txt"), kRules);
    EXPECT_EQ(tree.ReadFile("index.htm"), "<!DOCTYPE html><title>home</title>");
    if (row.refused_file.empty()) {
        EXPECT_TRUE(summary.listed);
        EXPECT_EQ(summary.count, 1);
        return;
    }
    const std::string path = tree.Path(row.refused_file);
    const std::string expected =
        row.as_robots_txt
            ? "Ошибка: файл списка «" + path +
                  "» заменил бы robots.txt сайта, правила для поисковых систем; выберите "
                  "другое имя."
            : "Ошибка: файл «" + path +
                  "» уже есть, и это не список адресов: программа его не заменяет; выберите "
                  "другое имя.";
    EXPECT_THAT(reporter.log, ElementsAre(ErrorLine(expected)));
    EXPECT_FALSE(reporter.walked);
    EXPECT_FALSE(summary.listed);
    EXPECT_EQ(tree.Names(), names);
}

const char kXmlList[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n</urlset>\n";

INSTANTIATE_TEST_SUITE_P(
    Names, ListNameTest,
    ::testing::Values(
        NameCase{"RobotsTxt", "robots.txt", nullptr, false, "robots.txt", true},
        NameCase{"LinkToRobotsTxt", "sitemap.txt",
                 [](const TempTree& tree) { tree.MakeSymlink("sitemap.txt", "robots.txt"); }, false,
                 "sitemap.txt", true},
        NameCase{"Page", "index.htm", nullptr, false, "index.htm", false},
        NameCase{"NotesText", "notes.txt",
                 [](const TempTree& tree) { tree.WriteFile("notes.txt", "buy milk\n"); }, false,
                 "notes.txt", false},
        NameCase{"LinkToAPage", "sitemap.txt",
                 [](const TempTree& tree) { tree.MakeSymlink("sitemap.txt", "index.htm"); }, false,
                 "sitemap.txt", false},
        NameCase{"XmlThatIsNoSitemap", "sitemap.xml",
                 [](const TempTree& tree) {
                     tree.WriteFile("sitemap.xml", "<?xml version=\"1.0\"?><feed></feed>");
                 },
                 false, "sitemap.xml", false},
        NameCase{
            "GzipNameWithoutGzip", "sitemap.txt.gz",
            [](const TempTree& tree) { tree.WriteFile("sitemap.txt.gz", "https://s.org/a.htm\n"); },
            false, "sitemap.txt.gz", false},
        NameCase{"SplitPartThatIsNoList", "list.txt",
                 [](const TempTree& tree) {
                     tree.WriteFile("list-1.txt", "https://s.org/a.htm\r\n");
                     tree.WriteFile("list-2.txt", "my notes\n");
                 },
                 true, "list-2.txt", false},
        NameCase{"OldTextList", "sitemap.txt",
                 [](const TempTree& tree) {
                     tree.WriteFile("sitemap.txt", "HTTPS://old.example/a.htm\r\n");
                 },
                 false, ""},
        NameCase{"EmptyFile", "sitemap.txt",
                 [](const TempTree& tree) { tree.WriteFile("sitemap.txt"); }, false, ""},
        NameCase{"OldXmlList", "sitemap.xml",
                 [](const TempTree& tree) { tree.WriteFile("sitemap.xml", kXmlList); }, false, ""},
        NameCase{"OldGzipList", "sitemap.txt.gz",
                 [](const TempTree& tree) {
                     tree.WriteFile("sitemap.txt.gz", std::string("\x1f\x8b\x08\0", 4));
                 },
                 false, ""},
        NameCase{"RobotsTxtBelowTheRootIsNoRules", "sub/robots.txt",
                 [](const TempTree& tree) { tree.MakeDir("sub"); }, false, ""}),
    [](const auto& param_info) { return param_info.param.label; });

// Whatever the options, --indexable included, and whether the site has rules yet, the list
// never takes robots.txt's place.
TEST(ListNameProblem, RobotsTxtIsRefusedWithEveryOption) {
    std::vector<std::string> names = {"robots.txt"};
#if defined(_WIN32)  // one file for every letter case
    names.emplace_back("Robots.TXT");
#endif
    TempTree tree;
    platform::Directory root;
    ASSERT_FALSE(root.Open(tree.root()));
    for (const bool exists : {false, true}) {
        if (exists) tree.WriteFile("robots.txt", kRules);
        for (const std::string& name : names) {
            for (const bool indexable : {false, true}) {
                ListOptions options;
                options.indexable = indexable;
                EXPECT_THAT(ListNameProblem(root, tree.root(), name, options),
                            ::testing::HasSubstr("robots.txt сайта"))
                    << name << exists << indexable;
            }
        }
    }
}

}  // namespace
}  // namespace velmora
