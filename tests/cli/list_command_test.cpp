#include "cli/list_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "core/platform.h"
#include "support/temp_tree.h"
#include "version/version_info.h"

namespace velmora::cli {
namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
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
