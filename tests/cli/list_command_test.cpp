#include "cli/list_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "core/platform.h"
#include "support/sitemap_files.h"
#include "support/temp_tree.h"
#include "version/version_info.h"

namespace velmora::cli {
namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

constexpr const char* kSite = "https://example.org";

struct Printed {
    int status = -1;
    std::string out;
    std::string err;
};

// Replaces every "{dir}" in `text` with `dir`.
// The path with the separators this platform's messages show.
std::string NativePath(std::string path) {
    for (char& c : path) {
        if (platform::IsPathSeparator(c)) c = platform::kPathSeparator;
    }
    return path;
}

std::string Expand(std::string text, const std::string& dir) {
    for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at)) {
        text.replace(at, 5, dir);
        at += dir.size();
    }
    return text;
}

// A site folder with two pages among other files.
class ListCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        site_.WriteFile("index.htm", "<html>");
        site_.WriteFile("docs/about.HTM", "<html>");
        site_.WriteFile("style.css");
        site_.WriteFile("_vti_cnf/index.htm");
    }

    Printed Call(const std::vector<std::string>& args) const {
        std::ostringstream out;
        std::ostringstream err;
        Printed printed;
        printed.status = cli::Run(args, out, err);
        printed.out = out.str();
        printed.err = err.str();
        return printed;
    }

    // The site folder as a user would type it, without the trailing "/".
    std::string dir() const { return site_.root().substr(0, site_.root().size() - 1); }

    velmora::testing::TempTree site_;
};

struct UsageCase {
    std::vector<std::string> args;
    std::string complaint;  // part of CLI11's message
};

TEST_F(ListCommandTest, UsageErrorsExitTwoWithUsageOnStandardError) {
    const UsageCase cases[] = {
        {{}, "FOLDER is required"},
        {{"{dir}"}, "SITE_URL is required"},
        {{"{dir}", kSite, "extra"}, "extra"},
        {{"--bogus", "{dir}", kSite}, "--bogus"},
        {{"--ext"}, "--ext"},
        {{"{dir}", kSite, "--file"}, "--file"},
        {{"-x", "{dir}", kSite}, "-x"},
    };
    for (const UsageCase& usage : cases) {
        std::vector<std::string> args;
        for (const std::string& arg : usage.args) {
            args.push_back(Expand(arg, dir()));
        }
        SCOPED_TRACE(::testing::PrintToString(args));
        const Printed printed = Call(args);
        EXPECT_EQ(printed.status, 2);
        EXPECT_THAT(printed.out, IsEmpty());
        EXPECT_THAT(printed.err, AllOf(StartsWith("velmora-list: "), HasSubstr(usage.complaint),
                                       HasSubstr("Usage: velmora-list [OPTIONS] FOLDER SITE_URL")));
    }
    EXPECT_FALSE(site_.Exists("sitemap.txt"));
}

TEST_F(ListCommandTest, HelpPrintsUsageOnStandardOutput) {
    for (const char* flag : {"--help", "-h"}) {
        const Printed printed = Call({flag});
        EXPECT_EQ(printed.status, 0) << flag;
        EXPECT_THAT(printed.out,
                    AllOf(StartsWith("Writes the URLs"),
                          HasSubstr("Usage: velmora-list [OPTIONS] FOLDER SITE_URL"),
                          HasSubstr("--ext TEXT=htm"), HasSubstr("--file TEXT=sitemap.txt"),
                          HasSubstr("--version")))
            << flag;
        EXPECT_THAT(printed.err, IsEmpty()) << flag;
    }
}

TEST_F(ListCommandTest, VersionPrintsTheWindowsVersionLine) {
    const Printed printed = Call({"--version"});
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.out, MakeVersionLine("Версия ") + "\n");
    EXPECT_THAT(printed.err, IsEmpty());
}

struct RunCase {
    std::vector<std::string> args;  // "{dir}" stands for the site folder
    int status;
    std::string out;
    std::string err;
};

// Every check of the run command is reachable, since values pass through untouched.
TEST_F(ListCommandTest, PrintsLogLinesAndExitsByOutcome) {
    const std::string listed = "...\nПапка «{dir}/», обработано файлов: 2.\n";
    const RunCase cases[] = {
        {{"", kSite}, 1, "", "Ошибка: не указана локальная папка.\n"},
        {{"  ", kSite}, 1, "", "Ошибка: не указана локальная папка.\n"},
        {{"{dir}/missing", kSite}, 1, "", "Ошибка: локальная папка отсутствует.\n"},
        {{"--", "-missing", kSite}, 1, "", "Ошибка: локальная папка отсутствует.\n"},
        {{"--", "--ext=", kSite}, 1, "", "Ошибка: локальная папка отсутствует.\n"},
        {{"--ext", "", "{dir}", kSite}, 1, "", "Ошибка: не указано расширение страниц.\n"},
        {{"--ext=", "{dir}", kSite}, 1, "", "Ошибка: не указано расширение страниц.\n"},
        {{"--ext", " \t", "{dir}", kSite}, 1, "", "Ошибка: не указано расширение страниц.\n"},
        {{"{dir}", ""}, 1, "", "Ошибка: не указан URL сайта.\n"},
        {{"{dir}", " "}, 1, "", "Ошибка: не указан URL сайта.\n"},
        {{"--file", "", "{dir}", kSite}, 1, "", "Ошибка: не указано имя файла.\n"},
        {{"--file=", "{dir}", kSite}, 1, "", "Ошибка: не указано имя файла.\n"},
        // Only the first failing check is reported.
        {{"--ext", "", "--file", "", "{dir}", ""},
         1,
         "",
         "Ошибка: не указано расширение страниц.\n"},
        {{"--ext", "txt", "{dir}", kSite}, 0, "...\nПапка «{dir}/», обработано файлов: 0.\n", ""},
        {{"--ext", ".htm", "{dir}/", kSite}, 0, "...\nПапка «{dir}/», обработано файлов: 0.\n", ""},
        {{"{dir}", kSite}, 0, listed, ""},
        {{"{dir}/", kSite}, 0, listed, ""},
        {{"--ext=HTM", "--file=list.txt", "{dir}", kSite}, 0, listed, ""},
        {{"{dir}", "--ext", "htm", kSite, "--file", "list.txt"}, 0, listed, ""},
    };
    for (const RunCase& run : cases) {
        std::vector<std::string> args;
        for (const std::string& arg : run.args) {
            args.push_back(Expand(arg, dir()));
        }
        SCOPED_TRACE(::testing::PrintToString(args));
        const Printed printed = Call(args);
        EXPECT_EQ(printed.status, run.status);
        // The result line shows the folder with this platform's separators.
        EXPECT_EQ(printed.out, NativePath(Expand(run.out, dir())));
        EXPECT_EQ(printed.err, Expand(run.err, dir()));
    }
}

std::vector<std::string> SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(ListCommandTest, WritesOneUrlPerPageIntoTheNamedFile) {
    ASSERT_EQ(Call({"--file", "list.txt", dir(), kSite}).status, 0);

    const std::string list = site_.ReadFile("list.txt").value();
    EXPECT_THAT(list, EndsWith("\r\n"));
    EXPECT_THAT(SortedLines(list), ::testing::ElementsAre("https://example.org/docs/about.HTM\r",
                                                          "https://example.org/index.htm\r"));
    EXPECT_FALSE(site_.Exists("sitemap.txt"));
}

TEST_F(ListCommandTest, NoPageLeavesAnEarlierListAsItWas) {
    site_.WriteFile("sitemap.txt", "old list\r\n");
    ASSERT_EQ(Call({"--ext", "php", dir(), kSite}).status, 0);
    EXPECT_EQ(site_.ReadFile("sitemap.txt").value(), "old list\r\n");
}

struct WriteFailureCase {
    std::string file;      // --file value
    std::string make_dir;  // a folder made first, "" for none
};

// Failures that hit root too: a missing subfolder, a folder where the list file should go.
TEST_F(ListCommandTest, WriteFailureNamesTheFileAndPrintsNoResultLine) {
    const WriteFailureCase cases[] = {
        {"missing/list.txt", ""},
        {"sitemap.txt", "sitemap.txt"},
    };
    for (const WriteFailureCase& failure : cases) {
        SCOPED_TRACE(failure.file);
        if (!failure.make_dir.empty()) {
            site_.MakeDir(failure.make_dir);
        }
        const Printed printed = Call({"--file", failure.file, dir(), kSite});
        EXPECT_EQ(printed.status, 1);
        EXPECT_EQ(printed.out, "...\n");
        EXPECT_THAT(printed.err,
                    AllOf(StartsWith("Не удалось записать файл "),
                          HasSubstr(NativePath(dir() + "/" + failure.file)), EndsWith("\n")));
        EXPECT_EQ(std::count(printed.err.begin(), printed.err.end(), '\n'), 1);
    }
}

TEST_F(ListCommandTest, ListOptionsShapeTheFile) {
    site_.WriteFile("top100.htm");
    struct Row {
        std::vector<std::string> options;
        std::string file;
        std::string expected;  // the file's bytes, or a part of them after "~"
    };
    const Row rows[] = {
        // The format is never guessed from the name.
        {{"--file", "map.xml"}, "map.xml", "~https://example.org/index.htm\r\n"},
        {{"--format", "xml", "--file", "map.xml"}, "map.xml", "~<lastmod>"},
        {{"--format=xml", "--no-lastmod", "--sort", "--file", "map.xml"},
         "map.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
         "<url><loc>https://example.org/docs/about.HTM</loc></url>\n"
         "<url><loc>https://example.org/index.htm</loc></url>\n"
         "</urlset>\n"},
        {{"--sort", "--exclude=", "--index", "INDEX.htm"},
         "sitemap.txt",
         "https://example.org/_vti_cnf/\r\nhttps://example.org/docs/about.HTM\r\n"
         "https://example.org/\r\nhttps://example.org/top100.htm\r\n"},
        // A repeated option: the last value counts.
        {{"--sort", "--exclude", "|_vti_|", "--exclude", "|about|"},
         "sitemap.txt",
         "https://example.org/_vti_cnf/index.htm\r\nhttps://example.org/index.htm\r\n"
         "https://example.org/top100.htm\r\n"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args = row.options;
        args.push_back(dir());
        args.push_back(kSite);
        SCOPED_TRACE(::testing::PrintToString(args));
        const Printed printed = Call(args);
        EXPECT_EQ(printed.status, 0) << printed.err;
        const std::string written = site_.ReadFile(row.file).value_or("(none)");
        if (row.expected.starts_with('~')) {
            EXPECT_THAT(written, HasSubstr(row.expected.substr(1)));
        } else {
            EXPECT_EQ(written, row.expected);
        }
    }
}

TEST_F(ListCommandTest, AllListOptionsWorkTogether) {
    const Printed printed = Call({"--format", "xml", "--split", "--sort", "--index", "index.htm",
                                  "--exclude", "|_vti_|", "--file", "x.xml.gz", dir(), kSite});
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.err, "");
    const std::string index = velmora::testing::ReadGzipFile(site_.Path("x.xml.gz")).value();
    EXPECT_THAT(index, AllOf(HasSubstr("<sitemapindex "),
                             HasSubstr("<loc>https://example.org/x-1.xml.gz</loc>")));
    const std::string part = velmora::testing::ReadGzipFile(site_.Path("x-1.xml.gz")).value();
    EXPECT_THAT(part, HasSubstr("<loc>https://example.org/docs/about.HTM</loc>"));
    EXPECT_LT(part.find("docs/about.HTM"), part.find("<loc>https://example.org/</loc>"));
    EXPECT_THAT(part, Not(HasSubstr("_vti_cnf")));
#if !defined(_WIN32)  // xmllint runs on Linux
    site_.WriteFile("part.xml", part);
    const velmora::testing::CommandOutput check =
        velmora::testing::ValidateUrlset(site_.Path("part.xml"));
    EXPECT_EQ(check.status, 0) << check.output;
#endif
}

TEST_F(ListCommandTest, SiteUrlWarningsGoToStandardErrorAndTheListIsStillMade) {
    const Printed printed = Call({dir(), "example.org"});
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.err,
              "Предупреждение: URL сайта «example.org/» не начинается с «http://» или "
              "«https://».\n");
    EXPECT_THAT(printed.out, StartsWith("...\n"));
    EXPECT_TRUE(site_.Exists("sitemap.txt"));
}

TEST_F(ListCommandTest, UnknownFormatIsAUsageError) {
    const Printed printed = Call({"--format", "html", dir(), kSite});
    EXPECT_EQ(printed.status, 2);
    EXPECT_THAT(printed.err, HasSubstr("--format"));
    EXPECT_FALSE(site_.Exists("sitemap.txt"));
}

// Stands for a standard output whose reader went away.
class RefusingBuffer : public std::streambuf {
  protected:
    int_type overflow(int_type /*ch*/) override { return traits_type::eof(); }
};

TEST_F(ListCommandTest, LostStandardOutputExitsOneQuietlyAfterWritingTheList) {
    RefusingBuffer refusing;
    std::ostream out(&refusing);
    std::ostringstream err;
    EXPECT_EQ(cli::Run({dir(), kSite}, out, err), 1);
    EXPECT_THAT(err.str(), IsEmpty());
    EXPECT_EQ(SortedLines(site_.ReadFile("sitemap.txt").value()).size(), 2u);
}

TEST_F(ListCommandTest, LostStandardOutputKeepsTheStatusOfARefusedRun) {
    RefusingBuffer refusing;
    std::ostream out(&refusing);
    std::ostringstream err;
    EXPECT_EQ(cli::Run({"--help"}, out, err), 1);
    EXPECT_EQ(cli::Run({"", kSite}, out, err), 1);
    EXPECT_EQ(err.str(), "Ошибка: не указана локальная папка.\n");
}

}  // namespace
}  // namespace velmora::cli
