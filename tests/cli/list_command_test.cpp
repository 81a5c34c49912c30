#include "cli/list_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#include "cli/output_buffer.h"
#include "platform/paths.h"
#include "platform/stop_request.h"
#include "settings/support/memory_settings_store.h"
#include "support/os_limits.h"
#include "support/sitemap_files.h"
#include "support/temp_tree.h"
#include "text/text.h"
#include "version/version_info.h"

namespace velmora::cli {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

constexpr const char* kSite = "https://example.org";

// The fixture's folder run with "tar.gz": no page found, the two .htm pages hinted at.
constexpr const char* kTarGzHint =
    "Предупреждение: страниц с расширением «tar.gz» не найдено, но в папке есть файлы с "
    "другими расширениями страниц: «htm» (2); укажите нужное расширение страниц.";

struct Printed {
    int status = -1;
    std::string out;
    std::string err;
};

// The path with the separators this platform's messages show.
std::string NativePath(std::string path) {
    for (char& c : path) {
        if (platform::IsPathSeparator(c)) c = platform::kPathSeparator;
    }
    return path;
}

// Replaces every "{dir}" in `text` with `dir`.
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

    Printed Call(const std::vector<std::string>& args, const Environment& environment = {}) const {
        std::ostringstream out;
        std::ostringstream err;
        Printed printed;
        printed.status = cli::Run(args, out, err, environment);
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
    std::string problem;  // the one line after "velmora-list: "
};

TEST_F(ListCommandTest, UsageErrorsSayWhatIsWrongInOneLineAndExitTwo) {
    const UsageCase cases[] = {
        {{}, "не указана папка FOLDER"},
        {{"{dir}"}, "не указан URL сайта SITE_URL"},
        {{"{dir}", kSite, "extra"}, "лишний аргумент «extra»"},
        // What an argument holds is shown, never obeyed.
        {{"{dir}", kSite, "x\x1B[2J\a"}, "лишний аргумент «x\\e[2J\\a»"},
        {{"--bogus", "{dir}", kSite}, "неизвестный ключ «--bogus»"},
        {{"-x", "{dir}", kSite}, "неизвестный ключ «-x»"},
        {{"--ext"}, "у ключа --ext нет значения"},
        {{"{dir}", kSite, "--file"}, "у ключа --file нет значения"},
        {{"{dir}", kSite, "--profile"}, "у ключа --profile нет значения"},
        {{"--format", "html", "{dir}", kSite}, "у ключа --format бывает значение txt или xml"},
        {{"--split", "--file", "-", "{dir}", kSite},
         "--split пишет части списка в файлы, а --file - выводит список в стандартный вывод"},
        {{"--slash", "{dir}", kSite}, "--slash действует только вместе с --clean-urls"},
    };
    for (const UsageCase& usage : cases) {
        std::vector<std::string> args;
        for (const std::string& arg : usage.args) {
            args.push_back(Expand(arg, dir()));
        }
        SCOPED_TRACE(::testing::PrintToString(args));
        const Printed printed = Call(args);
        EXPECT_EQ(printed.status, kExitUsage);
        EXPECT_THAT(printed.out, IsEmpty());
        EXPECT_EQ(printed.err,
                  "velmora-list: " + usage.problem + "\nПодробнее: velmora-list --help\n");
    }
    EXPECT_FALSE(site_.Exists("sitemap.txt"));
}

TEST_F(ListCommandTest, HelpIsRussianAndNamesEveryOptionAndExitStatus) {
    for (const char* flag : {"--help", "-h"}) {
        const Printed printed = Call({flag});
        EXPECT_EQ(printed.status, 0) << flag;
        EXPECT_THAT(printed.out, StartsWith("velmora-list — записывает адреса страниц")) << flag;
        for (const char* option :
             {"-h, --help", "-V, --version", "-q, --quiet", "--ext", "--file", "--format",
              "--ascii", "--no-lastmod", "--split", "--sort", "--index", "--exclude", "--indexable",
              "--profile", "--list-profiles", "\n  3    список записан, но некоторые папки",
              "\n  130  ", "\n  143  ", "\n  129  "}) {
            EXPECT_THAT(printed.out, HasSubstr(option)) << flag;
        }
        EXPECT_THAT(printed.err, IsEmpty()) << flag;
    }
}

// An 80-column console wraps a line of 80 characters before the newline shows: each line
// stays within 79, counted in characters, not UTF-8 bytes.
TEST_F(ListCommandTest, HelpFitsAnEightyColumnConsole) {
    const std::string help = Call({"--help"}).out;
    ASSERT_THAT(help, EndsWith("\n"));
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        const auto characters = std::count_if(line.begin(), line.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        });
        EXPECT_LE(characters, 79) << line;
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
    }
}

TEST_F(ListCommandTest, VersionPrintsTheWindowsVersionLine) {
    for (const char* flag : {"--version", "-V"}) {
        const Printed printed = Call({flag});
        EXPECT_EQ(printed.status, 0);
        EXPECT_EQ(printed.out, MakeVersionLine("Версия ") + "\n");
        EXPECT_THAT(printed.err, IsEmpty());
    }
}

struct RunCase {
    std::vector<std::string> args;  // "{dir}" stands for the site folder
    int status;
    std::string out;
    std::string err;
};

// Every check of the run command is reachable, since values pass through untouched.
TEST_F(ListCommandTest, PrintsLogLinesAndExitsByOutcome) {
    // After the result line, the list file and its format.
    const auto listed = [](const std::string& file) {
        return "...\nПапка «{dir}/», обработано файлов: 2.\nСписок записан в файл «{dir}/" + file +
               "» (текст).\n";
    };
    // No page has the extension asked: the log names those the folder has.
    const std::string hint =
        "Предупреждение: страниц с расширением «%s» не найдено, но в папке есть файлы с другими "
        "расширениями страниц: «htm» (2); укажите нужное расширение страниц.\n";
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
        {{"--file", "../e.txt", "{dir}", kSite},
         1,
         "",
         "Ошибка: имя файла должно указывать на файл внутри локальной папки.\n"},
        // Only the first failing check is reported.
        {{"--ext", "", "--file", "", "{dir}", ""},
         1,
         "",
         "Ошибка: не указано расширение страниц.\n"},
        {{"--ext", "txt", "{dir}", kSite},
         0,
         "...\nПапка «{dir}/», обработано файлов: 0.\n",
         FillTemplate(hint, {"txt"})},
        {{"--ext", ".htm", "{dir}/", kSite},
         0,
         "...\nПапка «{dir}/», обработано файлов: 0.\n",
         "Предупреждение: расширение страниц «.htm» пишется без точки и без знаков * и ? "
         "(например, htm): с ним не совпадёт ни один файл.\n" +
             FillTemplate(hint, {".htm"})},
        {{"{dir}", kSite}, 0, listed("sitemap.txt"), ""},
        {{"{dir}/", kSite}, 0, listed("sitemap.txt"), ""},
        {{"--ext=HTM", "--file=list.txt", "{dir}", kSite}, 0, listed("list.txt"), ""},
        {{"{dir}", "--ext", "htm", kSite, "--file", "list.txt"}, 0, listed("list.txt"), ""},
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

// Without --file the list's name follows its format; a name given is kept, whatever the format.
TEST_F(ListCommandTest, TheDefaultListNameFollowsTheFormat) {
    const struct {
        std::vector<std::string> options;
        std::string written;  // the one list file the run adds
        bool xml;
    } rows[] = {
        {{}, "sitemap.txt", false},
        {{"--format", "txt"}, "sitemap.txt", false},
        {{"--format", "xml"}, "sitemap.xml", true},
        {{"--format=xml", "--ext", "htm"}, "sitemap.xml", true},
        {{"--format", "xml", "--file", "map.txt"}, "map.txt", true},
        {{"--format", "txt", "--file", "map.xml"}, "map.xml", false},
    };
    for (const auto& row : rows) {
        velmora::testing::TempTree site;
        site.WriteFile("index.htm");
        std::vector<std::string> args = row.options;
        args.push_back(site.root());
        args.push_back(kSite);
        SCOPED_TRACE(::testing::PrintToString(args));
        const Printed printed = Call(args);
        EXPECT_EQ(printed.status, kExitComplete) << printed.err;
        EXPECT_THAT(site.Names(), ElementsAre("index.htm", row.written));
        EXPECT_EQ(site.ReadFile(row.written).value_or("").starts_with("<?xml"), row.xml);
    }
}

TEST_F(ListCommandTest, ListFileOutsideTheFolderIsRefusedAndNothingIsWritten) {
    const std::vector<std::string> names_before = site_.Names();
    for (const char* file : {"../e.xml", "docs/../../e.xml"}) {
        SCOPED_TRACE(file);
        // FOLDER is docs: the parts and the index would land in the folder above it.
        const Printed printed =
            Call({"--split", "--format", "xml", "--file", file, dir() + "/docs", kSite});
        EXPECT_EQ(printed.status, kExitError);
        EXPECT_THAT(printed.out, IsEmpty());
        EXPECT_EQ(printed.err,
                  "Ошибка: имя файла должно указывать на файл внутри локальной папки.\n");
        EXPECT_EQ(site_.Names(), names_before);
        EXPECT_THAT(site_.Names("docs"), ElementsAre("about.HTM"));
    }
}

TEST_F(ListCommandTest, NoPageLeavesAnEarlierListAsItWas) {
    site_.WriteFile("sitemap.txt", "https://example.org/old.htm\r\n");
    ASSERT_EQ(Call({"--ext", "php", dir(), kSite}).status, 0);
    EXPECT_EQ(site_.ReadFile("sitemap.txt").value(), "https://example.org/old.htm\r\n");
}

// Every failure that ends a run is one line that begins "Ошибка: ", so that a script can find
// it; a failed write or read names the file and the system's reason. The failures are real ones,
// which bind root too: a missing subfolder, a folder where a file should be.
TEST_F(ListCommandTest, EveryErrorLineBeginsWithErrorAndNamesWhatFailed) {
    const struct {
        std::vector<std::string> options;
        std::string make_dir;  // a folder made first, "" for none
        std::string line;      // how the error line begins
        bool walked;           // the run began: "..." on standard output
    } rows[] = {
        {{"--file", "missing/list.txt"},
         "",
         "Ошибка: не удалось записать файл «" + NativePath(dir() + "/missing/list.txt") + "»: ",
         true},
        {{"--file", "sitemap.txt"},
         "sitemap.txt",
         "Ошибка: не удалось записать файл «" + NativePath(dir() + "/sitemap.txt") + "»: ",
         true},
        {{"--split", "--file", "parts.txt"},
         "parts-1.txt",
         "Ошибка: не удалось записать файл «" + NativePath(dir() + "/parts-1.txt") + "»: ",
         true},
        {{"--robots-txt", "--file", "map.txt"},
         "robots.txt",
         "Ошибка: не удалось прочитать файл «" + NativePath(dir() + "/robots.txt") + "»: ",
         true},
        {{"--list-profiles"}, "", "Ошибка: эта сборка velmora-list не читает профили окна.", false},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = row.options;
        args.push_back(dir());
        args.push_back(kSite);
        SCOPED_TRACE(::testing::PrintToString(args));
        if (!row.make_dir.empty()) site_.MakeDir(row.make_dir);
        const Printed printed = Call(args);
        EXPECT_EQ(printed.status, kExitError);
        EXPECT_EQ(printed.out, row.walked ? "...\n" : "");  // no result line
        EXPECT_THAT(printed.err, AllOf(StartsWith(row.line), EndsWith(".\n")));
        EXPECT_EQ(std::count(printed.err.begin(), printed.err.end(), '\n'), 1);
    }
}

TEST_F(ListCommandTest, ListOptionsShapeTheFile) {
    site_.WriteFile("top100.htm");
    site_.WriteFile("docs/manual.PDF");
    struct Row {
        std::vector<std::string> options;
        std::string file;
        std::string expected;  // the file's bytes, or a part of them after "~"
    };
    const Row rows[] = {
        // A name ending in .xml (or .xml.gz) asks for XML; --format, when given, decides.
        {{"--file", "map.xml"}, "map.xml", "~<lastmod>"},
        {{"--file", "MAP.XML"}, "MAP.XML", "~<urlset"},
        {{"--format", "txt", "--file", "map.xml"}, "map.xml", "~https://example.org/index.htm\r\n"},
        {{"--file", "map.xml.txt"}, "map.xml.txt", "~https://example.org/index.htm\r\n"},
        {{"--clean-urls", "--slash", "--ext", "htm, pdf", "--sort", "--exclude="},
         "sitemap.txt",
         "https://example.org/_vti_cnf/index/\r\nhttps://example.org/docs/about/\r\n"
         "https://example.org/docs/manual/\r\nhttps://example.org/index/\r\n"
         "https://example.org/top100/\r\n"},
        {{"--format", "xml", "--file", "map.xml"}, "map.xml", "~<lastmod>"},
        {{"--format=xml", "--no-lastmod", "--sort", "--file", "map.xml"},
         "map.xml",
         std::string(velmora::testing::kUrlsetHead) +
             "<url><loc>https://example.org/docs/about.HTM</loc></url>\n"
             "<url><loc>https://example.org/index.htm</loc></url>\n"
             "</urlset>\n"},
        // With index pages the URLs are sorted: the site's own comes first.
        {{"--sort", "--exclude=", "--index", "INDEX.htm"},
         "sitemap.txt",
         "https://example.org/\r\nhttps://example.org/_vti_cnf/\r\n"
         "https://example.org/docs/about.HTM\r\nhttps://example.org/top100.htm\r\n"},
        // --exclude adds up; an empty one clears what came before it.
        {{"--sort", "--exclude", "|_vti_|", "--exclude", "about"},
         "sitemap.txt",
         "https://example.org/index.htm\r\nhttps://example.org/top100.htm\r\n"},
        {{"--sort", "--exclude", "about", "--exclude=", "--exclude", "top"},
         "sitemap.txt",
         "https://example.org/_vti_cnf/index.htm\r\nhttps://example.org/docs/about.HTM\r\n"
         "https://example.org/index.htm\r\n"},
        // Any other repeated option: the last value counts.
        {{"--sort", "--ext", "pdf", "--ext", "htm"},
         "sitemap.txt",
         "https://example.org/docs/about.HTM\r\nhttps://example.org/index.htm\r\n"},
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
    const std::string part_name =
        "x-" + velmora::testing::RunIdAfter(index, "<loc>https://example.org/x-") + "-1.xml.gz";
    EXPECT_THAT(index, AllOf(HasSubstr("<sitemapindex "),
                             HasSubstr("<loc>https://example.org/" + part_name + "</loc>")));
    const std::string part = velmora::testing::ReadGzipFile(site_.Path(part_name)).value();
    EXPECT_THAT(part, HasSubstr("<loc>https://example.org/docs/about.HTM</loc>"));
    EXPECT_LT(part.find("<loc>https://example.org/</loc>"), part.find("docs/about.HTM"));
    EXPECT_THAT(part, Not(HasSubstr("_vti_cnf")));
#if !defined(_WIN32)  // xmllint runs on Linux
    site_.WriteFile("part.xml", part);
    const velmora::testing::CommandOutput check =
        velmora::testing::ValidateUrlset(site_.Path("part.xml"));
    EXPECT_EQ(check.status, 0) << check.output;
#endif
}

TEST_F(ListCommandTest, IndexableWorksWithEveryListOption) {
    site_.WriteFile("index.htm", "<head><link rel=canonical href=\"https://example.org/\">");
    site_.WriteFile("hidden.htm", "<head><meta name=robots content=noindex>");
    site_.WriteFile("en.htm", "<head><link rel=alternate hreflang=ru href=/ru.htm>");
    const Printed printed =
        Call({"--indexable", "--format", "xml", "--split", "--sort", "--index", "index.htm",
              "--exclude", "|_vti_|", "--file", "x.xml.gz", dir(), kSite});
    ASSERT_EQ(printed.status, 0) << printed.err;
    const std::string index = velmora::testing::ReadGzipFile(site_.Path("x.xml.gz")).value();
    const std::string part_name =
        "x-" + velmora::testing::RunIdAfter(index, "<loc>https://example.org/x-") + "-1.xml.gz";
    const std::string part = velmora::testing::ReadGzipFile(site_.Path(part_name)).value();
    EXPECT_THAT(part, AllOf(HasSubstr("<loc>https://example.org/</loc>"),
                            HasSubstr("<loc>https://example.org/docs/about.HTM</loc>"),
                            HasSubstr("<xhtml:link rel=\"alternate\" hreflang=\"ru\" "
                                      "href=\"https://example.org/ru.htm\"/>"),
                            Not(HasSubstr("hidden.htm"))));
#if !defined(_WIN32)  // xmllint runs on Linux
    site_.WriteFile("part.xml", part);
    const velmora::testing::CommandOutput check =
        velmora::testing::ValidateUrlset(site_.Path("part.xml"), "sitemap-with-xhtml.xsd");
    EXPECT_EQ(check.status, 0) << check.output;
#endif
}

TEST_F(ListCommandTest, SiteUrlWarningsGoToStandardErrorAndTheListIsStillMade) {
    const Printed printed = Call({dir(), "https://example.org/#top"});
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.err,
              "Предупреждение: URL сайта «https://example.org/#top/» содержит фрагмент («#»), "
              "пути страниц попадут в него.\n");
    EXPECT_THAT(printed.out, StartsWith("...\n"));
    EXPECT_TRUE(site_.Exists("sitemap.txt"));
}

// Lines that are no URLs would replace a good list, and robots.txt would name them.
TEST_F(ListCommandTest, ASiteUrlThatCannotGiveUrlsIsAnErrorThatWritesNothing) {
    site_.WriteFile("sitemap.txt", "https://example.org/old.htm\r\n");
    site_.WriteFile("robots.txt", "User-agent: *\r\n");
    const std::vector<std::string> names_before = site_.Names();
    for (const char* url : {"shop.example.ru", "javascript:alert(1)", "https:///x"}) {
        const Printed printed = Call({"--robots-txt", dir(), url});
        EXPECT_EQ(printed.status, kExitError) << url;
        EXPECT_THAT(printed.err, AllOf(StartsWith("Ошибка: "), HasSubstr(url))) << url;
        EXPECT_THAT(printed.out, IsEmpty()) << url;
    }
    EXPECT_EQ(site_.ReadFile("sitemap.txt"), "https://example.org/old.htm\r\n");
    EXPECT_EQ(site_.ReadFile("robots.txt"), "User-agent: *\r\n");
    EXPECT_EQ(site_.Names(), names_before);
}

TEST_F(ListCommandTest, UnknownFormatIsAUsageError) {
    const Printed printed = Call({"--format", "html", dir(), kSite});
    EXPECT_EQ(printed.status, 2);
    EXPECT_THAT(printed.err, HasSubstr("--format"));
    EXPECT_FALSE(site_.Exists("sitemap.txt"));
}

// Stands for a standard output that fails with `error` once `room` bytes are written.
class FailingBuffer : public OutputBuffer {
  public:
    FailingBuffer(std::errc error, std::size_t room) : failure_(error), room_(room) {}
    std::error_code error() const override { return error_; }
    std::string written;

  protected:
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        if (written.size() >= room_) {
            error_ = std::make_error_code(failure_);
            return traits_type::eof();
        }
        written.push_back(traits_type::to_char_type(ch));
        return ch;
    }

  private:
    std::errc failure_;
    std::size_t room_;
    std::error_code error_;
};

TEST_F(ListCommandTest, AClosedPipeEndsQuietlyAndKeepsTheStatus) {
    FailingBuffer closed(std::errc::broken_pipe, 0);
    std::ostream out(&closed);
    std::ostringstream err;
    EXPECT_EQ(cli::Run({dir(), kSite}, out, err), kExitComplete);
    EXPECT_THAT(err.str(), IsEmpty());
    EXPECT_EQ(SortedLines(site_.ReadFile("sitemap.txt").value()).size(), 2u);
    EXPECT_EQ(cli::Run({"", kSite}, out, err), kExitError);
    EXPECT_EQ(err.str(), "Ошибка: не указана локальная папка.\n");
}

TEST_F(ListCommandTest, AClosedPipeStopsAListOnStandardOutputQuietly) {
    for (int i = 0; i < 2000; ++i) site_.WriteFile("p" + std::to_string(i + 1) + ".htm");
    FailingBuffer closed(std::errc::broken_pipe, 100);
    std::ostream out(&closed);
    std::ostringstream err;
    EXPECT_EQ(cli::Run({"--file", "-", dir(), kSite}, out, err), kExitComplete);
    EXPECT_EQ(err.str(), "...\n");  // the walk stopped: no result line
    EXPECT_EQ(closed.written.size(), 100u);
}

// A stream that asks the run to stop, as SIGTERM would, once `text` has been written to it.
class StopAtText : public std::stringbuf {
  public:
    explicit StopAtText(std::string text) : text_(std::move(text)) {}

  protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        const std::streamsize put = std::stringbuf::xsputn(text, count);
        if (str().find(text_) != std::string::npos) {
            platform::RequestStop(platform::StopRequest::kTerminate);
        }
        return put;
    }

  private:
    std::string text_;
};

struct StopRequestCleared {
    ~StopRequestCleared() { platform::ClearStopRequest(); }
};

struct LateStopCase {
    const char* what;
    std::vector<std::string> args;  // "{dir}" stands for the site folder
    int status;
    std::string err;  // the last line
    bool list_is_new;
};

// The result line comes once the list is in place and robots.txt edited: a stop then cannot
// undo either, and the status and the log must not claim the old list was kept.
TEST_F(ListCommandTest, AStopAfterTheListIsWrittenKeepsTheRunsStatusAndSaysSo) {
    const std::string robots = "User-agent: *\r\n";
    const std::string old_list = "https://example.org/old.htm\r\n";
    const LateStopCase cases[] = {
        {"list written",
         {"--robots-txt", "{dir}", kSite},
         kExitComplete,
         "Предупреждение: остановка запрошена, когда файл списка уже был записан: он новый и "
         "полный.\n",
         true},
        {"no page found",
         {"--robots-txt", "--ext", "none", "{dir}", kSite},
         143,
         "Работа прервана: файл списка не изменён.\n",
         false},
    };
    for (const LateStopCase& row : cases) {
        SCOPED_TRACE(row.what);
        site_.WriteFile("sitemap.txt", old_list);
        site_.WriteFile("robots.txt", robots);
        std::vector<std::string> args;
        for (const std::string& arg : row.args) args.push_back(Expand(arg, dir()));
        const StopRequestCleared cleared;
        StopAtText out_buffer("обработано файлов");
        std::ostream out(&out_buffer);
        std::ostringstream err;
        EXPECT_EQ(cli::Run(args, out, err), row.status);
        EXPECT_THAT(err.str(), EndsWith(row.err));
        EXPECT_NE(platform::PendingStopRequest(), platform::StopRequest::kNone);
        if (row.list_is_new) {
            EXPECT_THAT(SortedLines(site_.ReadFile("sitemap.txt").value()),
                        ElementsAre("https://example.org/docs/about.HTM\r",
                                    "https://example.org/index.htm\r"));
            EXPECT_EQ(site_.ReadFile("robots.txt"),
                      robots + "Sitemap: https://example.org/sitemap.txt\r\n");
        } else {
            EXPECT_EQ(site_.ReadFile("sitemap.txt"), old_list);
            EXPECT_EQ(site_.ReadFile("robots.txt"), robots);
        }
    }
}

// The status tells what became of the list file: lost log lines leave it as written.
TEST_F(ListCommandTest, OtherStandardOutputFailuresAreReportedWithTheSystemsReason) {
    const std::string reason = std::make_error_code(std::errc::no_space_on_device).message();
    // Lost log lines leave the list as it was written: a warning, not an error.
    const std::string log_lost =
        "Предупреждение: не удалось вывести сообщения в стандартный вывод: " + reason + ".\n";
    const std::string result_lost =
        "Ошибка: не удалось записать в стандартный вывод: " + reason + ".\n";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;  // all of standard error
        bool list_written;
    } rows[] = {
        {{dir(), kSite}, kExitComplete, log_lost, true},
        {{"--file", "list.txt", "--ext", "tar.gz", dir(), kSite},
         kExitComplete,
         "Предупреждение: расширение страниц «tar.gz» содержит точку, а расширением файла "
         "считается часть имени после последней точки: с ним не совпадёт ни один файл.\n" +
             std::string(kTarGzHint) + "\n" + log_lost,
         false},
        {{"--ext=", dir(), kSite}, kExitError, "Ошибка: не указано расширение страниц.\n", false},
        // The list itself, or what was asked for, did not arrive.
        {{"--file", "-", dir(), kSite}, kExitError, "...\n" + result_lost, false},
        {{"--help"}, kExitError, result_lost, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        site_.WriteFile("sitemap.txt", "http://s.org/old.htm\r\n");
        FailingBuffer full(std::errc::no_space_on_device, 2);
        std::ostream out(&full);
        std::ostringstream err;
        EXPECT_EQ(cli::Run(row.args, out, err), row.status);
        EXPECT_EQ(err.str(), row.err);
        const std::string list = site_.ReadFile("sitemap.txt").value();
        EXPECT_EQ(SortedLines(list).size(), row.list_written ? 2u : 1u) << list;
    }
}

TEST_F(ListCommandTest, FileDashWritesTheListToStandardOutputAndTheLogToStandardError) {
    // Lines as this system's line-based tools read them (grep 'htm$', while read).
#if defined(_WIN32)
    const std::string eol = "\r\n";
#else
    const std::string eol = "\n";
#endif
    const Printed printed = Call({"--sort", "--file", "-", dir(), kSite});
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.out,
              "https://example.org/docs/about.HTM" + eol + "https://example.org/index.htm" + eol);
    EXPECT_EQ(printed.err, "...\nПапка «" + NativePath(dir() + "/") + "», обработано файлов: 2.\n");
    EXPECT_FALSE(site_.Exists("-"));
    EXPECT_FALSE(site_.Exists("sitemap.txt"));

    const Printed xml =
        Call({"--format", "xml", "--no-lastmod", "-q", "--file", "-", dir(), kSite});
    EXPECT_THAT(xml.out, AllOf(StartsWith("<?xml"), EndsWith("</urlset>\n")));
    EXPECT_EQ(xml.err, "");
}

TEST_F(ListCommandTest, IndexableLeavesOutWhatPagesAskAndSaysWhichInformationLines) {
    site_.WriteFile("hidden.htm", "<head><meta name=robots content=noindex></head>");
    site_.WriteFile("404.htm", "<head><title>Нет такой страницы</title></head>");
    const std::string hidden = NativePath(site_.root() + "hidden.htm");
    const Printed printed = Call({"--indexable", "--sort", dir(), kSite});
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(site_.ReadFile("sitemap.txt"),
              std::string(kSite) + "/docs/about.HTM\r\n" + kSite + "/index.htm\r\n");
    EXPECT_THAT(printed.out, HasSubstr("Не записана страница «" + hidden +
                                       "»: в ней указано noindex.\n"
                                       "Не записано страниц с noindex: 1.\n"));
    EXPECT_THAT(printed.out,
                HasSubstr("Не записана страница «" + NativePath(site_.root() + "404.htm") +
                          "»: это страница ошибки 404, которую сервер показывает "
                          "вместо отсутствующих страниц.\n"
                          "Не записано страниц ошибки 404: 1.\n"));
    EXPECT_EQ(printed.err, "");
    const Printed quiet = Call({"-q", "--indexable", dir(), kSite});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
}

TEST_F(ListCommandTest, RobotsTxtNamesTheListOnce) {
    site_.WriteFile("robots.txt", "User-agent: *\r\nDisallow: /private/\r\n");
    const Printed first = Call({"--robots-txt", "--file", "map.xml", dir(), kSite});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_THAT(
        first.out,
        HasSubstr("В robots.txt добавлена строка «Sitemap: " + std::string(kSite) + "/map.xml»."));
    const std::string edited =
        "User-agent: *\r\nDisallow: /private/\r\nSitemap: " + std::string(kSite) + "/map.xml\r\n";
    EXPECT_EQ(site_.ReadFile("robots.txt"), edited);
    const Printed again = Call({"--robots-txt", "--file", "map.xml", dir(), kSite});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_THAT(again.out, HasSubstr("robots.txt уже называет список"));
    EXPECT_EQ(site_.ReadFile("robots.txt"), edited);
}

#if !defined(_WIN32)  // POSIX only: links made by the test
// What robots.txt stops is an error that writes nothing (1); what shows only after the list is
// in place is a warning with the status of a list written with a problem (3).
TEST_F(ListCommandTest, RobotsTxtProblemsGiveTheStatusOfWhatWasWritten) {
    VELMORA_SKIP_WITHOUT_LINKS();
    site_.WriteFile("sitemap.txt", "https://example.org/old.htm\r\n");
    site_.MakeSymlink("robots.txt", "missing.txt");
    const Printed refused = Call({"--robots-txt", dir(), kSite});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.err, HasSubstr("Ошибка: не удалось прочитать файл «"));
    EXPECT_EQ(site_.ReadFile("sitemap.txt"), "https://example.org/old.htm\r\n");

    site_.WriteFile("rules.txt", "User-agent: *\n");
    std::filesystem::remove(site_.Path("robots.txt"));
    site_.MakeSymlink("robots.txt", "rules.txt");
    const Printed left_alone = Call({"--robots-txt", dir(), kSite});
    EXPECT_EQ(left_alone.status, 3);
    EXPECT_THAT(left_alone.err, HasSubstr("Предупреждение: файл «"));
    EXPECT_NE(site_.ReadFile("sitemap.txt"), "https://example.org/old.htm\r\n");
    EXPECT_EQ(site_.ReadFile("rules.txt"), "User-agent: *\n");
}
#endif

TEST_F(ListCommandTest, RobotsTxtNeedsAListFileAtTheHostsRoot) {
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } rows[] = {
        {{"--robots-txt", dir(), std::string(kSite) + "/blog/"}, "robots.txt действует только"},
        {{"--robots-txt", "--file", "-", dir(), kSite}, "--file - выводит список"},
    };
    for (const auto& row : rows) {
        const Printed printed = Call(row.args);
        EXPECT_EQ(printed.status, 2);
        EXPECT_THAT(printed.err, HasSubstr(row.problem));
        EXPECT_FALSE(site_.Exists("robots.txt"));
        EXPECT_FALSE(site_.Exists("sitemap.txt"));
    }
}

#if !defined(_WIN32)  // POSIX only: permission bits
TEST_F(ListCommandTest, IndexableListsAPageItCannotReadNamesItAndExitsIncomplete) {
    site_.WriteFile("locked.htm", "<meta name=robots content=noindex>");
    site_.SetMode("locked.htm", 0);
    velmora::testing::ScopedPermissionChecks permission_checks;
    const Printed printed = Call({"--indexable", "--sort", dir(), kSite});
    EXPECT_EQ(printed.status, kExitIncomplete);
    EXPECT_THAT(printed.err, HasSubstr("Предупреждение: не удалось прочитать страницу «" + dir() +
                                       "/locked.htm»: Permission denied; она записана в список."));
    EXPECT_THAT(site_.ReadFile("sitemap.txt").value(),
                HasSubstr(std::string(kSite) + "/locked.htm\r\n"));
}
#endif

TEST_F(ListCommandTest, QuietPrintsOnlyErrorsAndWarnings) {
    const Printed quiet = Call({"-q", dir(), kSite});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
    EXPECT_TRUE(site_.Exists("sitemap.txt"));
    const Printed warned = Call({"--quiet", dir(), "https://example.org/#top"});
    EXPECT_EQ(warned.out, "");
    EXPECT_THAT(warned.err, StartsWith("Предупреждение: URL сайта «https://example.org/#top/»"));
}

#if !defined(_WIN32)  // POSIX only: permission bits
TEST_F(ListCommandTest, ExitStatusTellsACompleteListFromAnIncompleteOne) {
    site_.WriteFile("locked/c.htm");
    site_.SetMode("locked", 0);
    velmora::testing::ScopedPermissionChecks permission_checks;
    const Printed incomplete = Call({dir(), kSite});
    EXPECT_EQ(incomplete.status, kExitIncomplete);
    EXPECT_THAT(incomplete.err,
                HasSubstr("Предупреждение: не удалось прочитать папку «" + dir() + "/locked/»"));
    EXPECT_EQ(SortedLines(site_.ReadFile("sitemap.txt").value()).size(), 2u);
    const Printed refused = Call({"--ext=", dir(), kSite});
    EXPECT_EQ(refused.status, kExitError);
}

TEST_F(ListCommandTest, AnUnreadableSiteFolderIsAnError) {
    site_.WriteFile("sitemap.txt", "http://s.org/old.htm\r\n");
    site_.SetMode("", 0333);
    Printed printed;
    {
        velmora::testing::ScopedPermissionChecks permission_checks;
        printed = Call({dir(), kSite});
    }
    site_.SetMode("", 0755);
    EXPECT_EQ(printed.status, kExitError);
    EXPECT_THAT(printed.out, IsEmpty());
    EXPECT_EQ(printed.err, "Ошибка: не удалось прочитать локальную папку «" + dir() +
                               "/»: Permission denied.\n");
    EXPECT_EQ(site_.ReadFile("sitemap.txt"), "http://s.org/old.htm\r\n");
}

// A folder name that would retitle the terminal and clear its screen.
TEST_F(ListCommandTest, NamesInLogLinesAreShownNeverObeyed) {
    const std::string name = "x\x1B]0;PWNED\a\x1B[2J";
    site_.WriteFile(name + "/c.htm");
    site_.SetMode(name, 0);
    Printed printed;
    {
        velmora::testing::ScopedPermissionChecks permission_checks;
        printed = Call({dir(), kSite});
    }
    EXPECT_EQ(printed.status, kExitIncomplete);
    EXPECT_THAT(printed.err, HasSubstr("Предупреждение: не удалось прочитать папку «" + dir() +
                                       "/x\\e]0;PWNED\\a\\e[2J/»: Permission denied.\n"));
    EXPECT_EQ(printed.err.find('\x1B'), std::string::npos);
    EXPECT_EQ(printed.err.find('\a'), std::string::npos);
}
#endif

// On every system, also where file names cannot hold control characters: the name is refused
// by the system or its folder is missing, and the message names it.
TEST_F(ListCommandTest, FileNamesInFailureMessagesAreShownNeverObeyed) {
    const Printed printed = Call({"--file", "no\x1B[2J/list\r.txt", dir(), kSite});
    EXPECT_EQ(printed.status, kExitError);
    EXPECT_THAT(printed.err, AllOf(StartsWith("Ошибка: не удалось записать файл "),
                                   HasSubstr(NativePath("no\\e[2J/list\\r.txt"))));
    EXPECT_EQ(printed.err.find('\x1B'), std::string::npos);
    EXPECT_EQ(printed.err.find('\r'), std::string::npos);
    EXPECT_EQ(std::count(printed.err.begin(), printed.err.end(), '\n'), 1);
}

// Input that is read but can match nothing says so; the list is still made.
TEST_F(ListCommandTest, OptionValuesThatMatchNothingGetAWarning) {
    const struct {
        std::vector<std::string> options;
        std::string warning;  // "" for none
    } rows[] = {
        {{"--exclude", "|draft"},
         "Предупреждение: в --exclude «|draft» последний фрагмент «draft» не закрыт знаком | и "
         "не читается (например, «|draft|»): имена с ним не пропускаются."},
        {{"--exclude", "|_vti_|draft"},
         "Предупреждение: в --exclude «|_vti_|draft» последний фрагмент «draft» не закрыт знаком "
         "| и не читается (например, «|_vti_|draft|»): имена с ним не пропускаются."},
        {{"--exclude", "|_vti_||draft|"},
         "Предупреждение: в --exclude «|_vti_||draft|» список кончается на первом пустом "
         "фрагменте (||), «draft|» после него не читается: имена с ним не пропускаются."},
        // Each --exclude is read, and warned about, on its own.
        {{"--exclude", "|a", "--exclude", "|b||c|"},
         "Предупреждение: в --exclude «|a» последний фрагмент «a» не закрыт знаком | и не "
         "читается (например, «|a|»): имена с ним не пропускаются.\n"
         "Предупреждение: в --exclude «|b||c|» список кончается на первом пустом фрагменте (||), "
         "«c|» после него не читается: имена с ним не пропускаются."},
        {{"--index", "docs/index.htm"},
         "Предупреждение: имя индексной страницы «docs/index.htm» содержит разделитель папок, а "
         "сравнивается с именем файла без папки: с ним не совпадёт ни одна страница (например, "
         "index.htm)."},
        {{"--ext", "tar.gz"},
         "Предупреждение: расширение страниц «tar.gz» содержит точку, а расширением файла "
         "считается часть имени после последней точки: с ним не совпадёт ни один файл.\n" +
             std::string(kTarGzHint)},
        // Every item read: nothing to say.
        {{"--exclude", "|_vti_|draft|"}, ""},
        {{"--exclude", "draft"}, ""},
        {{"--exclude", "|_vti_||"}, ""},
        {{"--exclude", "|"}, ""},
        {{"--exclude="}, ""},
        {{"--index", "index.htm"}, ""},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = row.options;
        // A list of its own: one from an earlier row would get its own warning when no page is
        // found.
        args.insert(args.end(), {"--file", "row" + std::to_string(&row - rows) + ".txt"});
        args.push_back(dir());
        args.push_back(kSite);
        SCOPED_TRACE(::testing::PrintToString(args));
        const Printed printed = Call(args);
        EXPECT_EQ(printed.status, kExitComplete);
        EXPECT_EQ(printed.err, row.warning.empty() ? "" : row.warning + "\n");
        EXPECT_THAT(printed.out, StartsWith("...\n"));
    }
#if defined(_WIN32)
    const Printed backslash = Call({"--index", "docs\\index.htm", dir(), kSite});
    EXPECT_THAT(backslash.err, StartsWith("Предупреждение: имя индексной страницы"));
#endif
}

TEST_F(ListCommandTest, ProgressLineOnlyWhenStandardErrorIsATerminalAndNotQuiet) {
    const struct {
        bool terminal;
        bool output_terminal;
        std::vector<std::string> args;
        bool progress;
    } rows[] = {
        {true, false, {dir(), kSite}, true},
        {true, false, {"-q", dir(), kSite}, false},
        {false, false, {dir(), kSite}, false},
        {true, true, {dir(), kSite}, true},
        // The list on the terminal too: a progress line would cut into its URLs.
        {true, true, {"--file", "-", dir(), kSite}, false},
        {true, false, {"--file", "-", dir(), kSite}, true},
    };
    for (const auto& row : rows) {
        std::ostringstream out;
        std::ostringstream err;
        Environment terminal;
        terminal.progress_terminal = row.terminal;
        terminal.output_terminal = row.output_terminal;
        EXPECT_EQ(cli::Run(row.args, out, err, terminal), 0);
        EXPECT_EQ(err.str().find("\rПрочитано папок: ") != std::string::npos, row.progress)
            << ::testing::PrintToString(row.args) << row.terminal;
        // Erased: the line ends blank, so the log after it starts clean.
        if (row.progress) {
            const std::string shown = err.str();
            const std::size_t last_return = shown.rfind('\r');
            EXPECT_EQ(shown.substr(last_return - 1, 2), " \r");
            EXPECT_EQ(shown.find("Прочитано", last_return), std::string::npos);
        }
    }
}

TEST_F(ListCommandTest, ProgressLineIsErasedBeforeAWriteFailureIsReported) {
    std::ostringstream out;
    std::ostringstream err;
    Environment terminal;
    terminal.progress_terminal = true;
    EXPECT_EQ(cli::Run({"--file", "missing/list.txt", dir(), kSite}, out, err, terminal),
              kExitError);
    EXPECT_THAT(err.str(),
                AllOf(StartsWith("\rПрочитано папок: "),
                      HasSubstr(" \rОшибка: не удалось записать файл "), EndsWith("\n")));
}

// Over the limits by size: a few pages under a 2 MiB site URL make a list of over 50 MB.
TEST_F(ListCommandTest, ListOverTheLimitsGetsAdviceToSplitWhereSplittingIsPossible) {
    for (int i = 0; i < 24; ++i) site_.WriteFile("p" + std::to_string(i) + ".htm");
    const std::string site = std::string(kSite) + "/" + std::string(std::size_t{2} << 20, 'a');
    const std::string advice =
        "Предупреждение: разбить список на части можно так: velmora-list --split.\n";
    const struct {
        std::vector<std::string> args;
        bool over;
        bool advised;
    } rows[] = {
        {{dir(), site}, true, true},
        {{"--split", dir(), site}, false, false},
        // A list on standard output cannot be split.
        {{"--file", "-", dir(), site}, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.front());
        const Printed printed = Call(row.args);
        EXPECT_EQ(printed.status, 0);
        EXPECT_EQ(printed.err.find("поисковые системы читают") != std::string::npos, row.over);
        EXPECT_EQ(printed.err.ends_with("(52428800 байт).\n" + advice), row.advised);
        EXPECT_EQ(printed.out.find(advice), std::string::npos);  // the list itself, maybe
    }
}

// Profiles as the window's store holds them.
class ProfileCommandTest : public ListCommandTest {
  protected:
    void SetUp() override {
        ListCommandTest::SetUp();
        store_.Put("MainForm",
                   {{"pnTop.cbPart.<P>.ItemIndex", 0LL},
                    {"pnTop.cbPart.<P>.Items", std::vector<std::string>{"Shop", "Блог", "empty"}}});
        store_.Put("Part\\Shop", {{"pnTop.edExt.<P>.Text", std::string("HTM")},
                                  {"pnTop.edFile.<P>.Text", std::string("shop.txt")},
                                  {"pnTop.edPath.<P>.Text", dir()},
                                  {"pnTop.edSite.<P>.Text", std::string("https://shop.example")}});
        store_.Put("Part\\Блог", {{"pnTop.edPath.<P>.Text", std::string("/srv/blog")},
                                  {"pnTop.edSite.<P>.Text", std::string("https://blog.example")}});
        environment_.open_settings = [this] { return std::make_unique<ForwardingStore>(store_); };
    }

    // Hands the test's store to the program, which owns what it opens.
    class ForwardingStore : public SettingsStore {
      public:
        explicit ForwardingStore(SettingsStore& store) : store_(store) {}
        SettingsSection ReadSection(const std::string& section) override {
            return store_.ReadSection(section);
        }
        void ReplaceSection(const std::string& section, const SettingsSection& values) override {
            store_.ReplaceSection(section, values);
        }
        void DeleteSection(const std::string& section) override { store_.DeleteSection(section); }

      private:
        SettingsStore& store_;
    };

    velmora::testing::MemorySettingsStore store_;
    Environment environment_;
};

TEST_F(ProfileCommandTest, RunsASavedProfileFoundIgnoringLetterCase) {
    const Printed printed = Call({"--profile", "SHOP"}, environment_);
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_THAT(
        SortedLines(site_.ReadFile("shop.txt").value()),
        ElementsAre("https://shop.example/docs/about.HTM\r", "https://shop.example/index.htm\r"));
    // Read only: the profile list and the fields stay as they were.
    for (const std::string& call : store_.Calls()) EXPECT_THAT(call, StartsWith("read ")) << call;
}

TEST_F(ProfileCommandTest, CommandLineValuesOverrideTheProfile) {
    const Printed printed =
        Call({"--profile", "shop", "--file", "other.txt", dir(), kSite}, environment_);
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_THAT(site_.ReadFile("other.txt").value(), HasSubstr("https://example.org/index.htm"));
    EXPECT_FALSE(site_.Exists("shop.txt"));
    // A profile without a file name or extension gets the window's defaults.
    const Printed blog = Call({"--profile", "блог", dir()}, environment_);
    EXPECT_EQ(blog.status, 0) << blog.err;
    EXPECT_THAT(site_.ReadFile("sitemap.txt").value(), HasSubstr("https://blog.example/"));
}

// The profile names its list (or the window's default name): --format does not rename it.
TEST_F(ProfileCommandTest, AProfilesListNameStaysWhateverTheFormat) {
    const Printed shop = Call({"--profile", "shop", "--format", "xml"}, environment_);
    EXPECT_EQ(shop.status, 0) << shop.err;
    EXPECT_THAT(site_.ReadFile("shop.txt").value_or(""), StartsWith("<?xml"));
    const Printed blog = Call({"--profile", "блог", "--format", "xml", dir()}, environment_);
    EXPECT_EQ(blog.status, 0) << blog.err;
    EXPECT_THAT(site_.ReadFile("sitemap.txt").value_or(""), StartsWith("<?xml"));
    EXPECT_FALSE(site_.Exists("sitemap.xml"));
}

// A profile saved before site URLs were checked still loads; only its run is refused.
TEST_F(ProfileCommandTest, AProfileWithASiteUrlThatCannotGiveUrlsLoadsButDoesNotRun) {
    store_.Put("MainForm", {{"pnTop.cbPart.<P>.ItemIndex", 0LL},
                            {"pnTop.cbPart.<P>.Items", std::vector<std::string>{"Shop", "old"}}});
    store_.Put("Part\\old", {{"pnTop.edPath.<P>.Text", dir()},
                             {"pnTop.edSite.<P>.Text", std::string("shop.example.ru")}});
    const Printed listed = Call({"--list-profiles"}, environment_);
    EXPECT_EQ(listed.status, kExitComplete) << listed.err;
    EXPECT_THAT(listed.out, HasSubstr("old\t" + dir() + "\tshop.example.ru\n"));
    const Printed run = Call({"--profile", "old"}, environment_);
    EXPECT_EQ(run.status, kExitError);
    EXPECT_EQ(run.err,
              "Ошибка: URL сайта «shop.example.ru/» должен начинаться с http:// или https://.\n");
    EXPECT_FALSE(site_.Exists("sitemap.txt"));
    // The command line's URL wins, as for every field.
    const Printed fixed = Call({"--profile", "old", dir(), kSite}, environment_);
    EXPECT_EQ(fixed.status, kExitComplete) << fixed.err;
    EXPECT_TRUE(site_.Exists("sitemap.txt"));
}

TEST_F(ProfileCommandTest, UnknownProfileListsTheKnownOnes) {
    const Printed printed = Call({"--profile", "nope"}, environment_);
    EXPECT_EQ(printed.status, kExitError);
    EXPECT_EQ(printed.err,
              "Ошибка: профиль «nope» не найден. Сохранённые профили: Shop, Блог, empty.\n");
    velmora::testing::MemorySettingsStore empty;
    environment_.open_settings = [&empty] { return std::make_unique<ForwardingStore>(empty); };
    EXPECT_EQ(Call({"--profile", "nope"}, environment_).err,
              "Ошибка: профиль «nope» не найден: сохранённых профилей нет.\n");
}

TEST_F(ProfileCommandTest, ListProfilesPrintsThemInTheWindowsOrder) {
    const Printed printed = Call({"--list-profiles"}, environment_);
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.out, "Shop\t" + dir() +
                               "\thttps://shop.example\n"
                               "Блог\t/srv/blog\thttps://blog.example\n"
                               "empty\t\t\n");
}

// A tab or a newline in a saved value would add a column or a row, an escape sequence would
// be obeyed: each profile stays one line of three columns.
TEST_F(ProfileCommandTest, ProfileNamesAndValuesAreShownNeverObeyed) {
    store_.Put("MainForm",
               {{"pnTop.cbPart.<P>.ItemIndex", 0LL},
                {"pnTop.cbPart.<P>.Items", std::vector<std::string>{"a\tb\nc", "\x1B[2Jd"}}});
    store_.Put("Part\\a\tb\nc", {{"pnTop.edPath.<P>.Text", std::string("/s\r")},
                                 {"pnTop.edSite.<P>.Text", std::string("https://e\x7F")}});
    const Printed listed = Call({"--list-profiles"}, environment_);
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "a\\tb\\nc\t/s\\r\thttps://e\\x7F\n\\e[2Jd\t\t\n");
    const Printed unknown = Call({"--profile", "n\x1B[2J"}, environment_);
    EXPECT_EQ(unknown.err,
              "Ошибка: профиль «n\\e[2J» не найден. Сохранённые профили: a\\tb\\nc, "
              "\\e[2Jd.\n");
}

// Settings that cannot be read are no "no profiles": the command says which and why.
TEST_F(ProfileCommandTest, UnreadableSettingsAreAnErrorNamingThem) {
    class UnreadableStore : public ForwardingStore {
      public:
        using ForwardingStore::ForwardingStore;
        std::string ReadProblem() const override {
            return "не удалось прочитать файл настроек «/cfg/Velmora.ini»: Permission denied";
        }
    };
    environment_.open_settings = [this] { return std::make_unique<UnreadableStore>(store_); };
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--list-profiles"}, {"--profile", "Shop"}}) {
        SCOPED_TRACE(args.front());
        const Printed printed = Call(args, environment_);
        EXPECT_EQ(printed.status, kExitError);
        EXPECT_EQ(printed.out, "");
        EXPECT_EQ(printed.err,
                  "Ошибка: не удалось прочитать файл настроек «/cfg/Velmora.ini»: Permission "
                  "denied.\n");
        EXPECT_FALSE(site_.Exists("shop.txt"));
    }
}

// The Shop profile's section with `options` stored beside its fields.
class ProfileOptionsCommandTest : public ProfileCommandTest {
  protected:
    void StoreOptions(const SettingsSection& options) {
        SettingsSection section = store_.ReadSection("Part\\Shop");
        section.insert(section.end(), options.begin(), options.end());
        store_.Put("Part\\Shop", section);
    }
};

TEST_F(ProfileOptionsCommandTest, TheProfilesOptionsAreRun) {
    StoreOptions({{"Options.Sort", std::string("1")},
                  {"Options.CleanUrls", std::string("1")},
                  {"Options.Exclusions", std::string("|docs|")}});
    const Printed printed = Call({"--profile", "shop"}, environment_);
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.err, "");
    EXPECT_EQ(site_.ReadFile("shop.txt"),
              "https://shop.example/_vti_cnf/index\r\nhttps://shop.example/index\r\n");
}

// An option given on the command line replaces the profile's; the rest stay the profile's.
TEST_F(ProfileOptionsCommandTest, CommandLineOptionsGoOverTheProfiles) {
    struct Row {
        const char* what;
        SettingsSection stored;
        std::vector<std::string> args;
        std::string list;
    };
    const Row rows[] = {
        {"format",
         {{"Options.Format", std::string("xml")}},
         {"--format", "txt"},
         "https://shop.example/docs/about.HTM\r\nhttps://shop.example/index.htm\r\n"},
        {"exclusions",
         {{"Options.Exclusions", std::string("")}},
         {"--exclude", "docs"},
         "https://shop.example/_vti_cnf/index.htm\r\nhttps://shop.example/index.htm\r\n"},
        {"slash over the profile's clean URLs",
         {{"Options.CleanUrls", std::string("1")}},
         {"--slash"},
         "https://shop.example/docs/about/\r\nhttps://shop.example/index/\r\n"},
        {"index",
         {{"Options.Index", std::string("about.htm")}},
         {"--index", "index.htm"},
         "https://shop.example/\r\nhttps://shop.example/docs/about.HTM\r\n"},
        {"lastmod",
         {{"Options.Format", std::string("xml")}, {"Options.Lastmod", std::string("mtime")}},
         {"--no-lastmod", "--format", "txt"},
         "https://shop.example/docs/about.HTM\r\nhttps://shop.example/index.htm\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ProfileCommandTest::SetUp();
        StoreOptions(row.stored);
        StoreOptions({{"Options.Sort", std::string("1")}});
        std::vector<std::string> args = {"--profile", "shop"};
        args.insert(args.end(), row.args.begin(), row.args.end());
        const Printed printed = Call(args, environment_);
        EXPECT_EQ(printed.status, 0) << printed.err;
        EXPECT_EQ(printed.err, "");
        EXPECT_EQ(site_.ReadFile("shop.txt"), row.list);
    }
    // The profile's lastmod "none" and the command line's sources.
    ProfileCommandTest::SetUp();
    StoreOptions(
        {{"Options.Format", std::string("xml")}, {"Options.Lastmod", std::string("none")}});
    ASSERT_EQ(Call({"--profile", "shop"}, environment_).status, 0);
    EXPECT_THAT(site_.ReadFile("shop.txt").value_or(""), Not(HasSubstr("<lastmod>")));
    ASSERT_EQ(Call({"--profile", "shop", "--lastmod", "mtime"}, environment_).status, 0);
    EXPECT_THAT(site_.ReadFile("shop.txt").value_or(""), HasSubstr("<lastmod>"));
}

// Values this version cannot read: a warning on standard error each, and the default run; a
// value the command line replaces is not read at all.
TEST_F(ProfileOptionsCommandTest, UnreadableStoredValuesWarnAndRunTheDefault) {
    StoreOptions({{"Options.Sort", std::string("7")},
                  {"Options.Format", std::string("pdf")},
                  {"Options.Lastmod", std::string("ctime")}});
    const Printed printed = Call({"--profile", "shop", "--sort"}, environment_);
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.err,
              "Предупреждение: значение «pdf» параметра профиля Options.Format не прочитано, "
              "взято значение по умолчанию.\n"
              "Предупреждение: значение «ctime» параметра профиля Options.Lastmod не прочитано, "
              "взято значение по умолчанию.\n");
    EXPECT_EQ(site_.ReadFile("shop.txt"),
              "https://shop.example/docs/about.HTM\r\nhttps://shop.example/index.htm\r\n");
}

// A profile's list with a piece never read is said in the window's words; a --exclude value in
// its own, once.
TEST_F(ProfileOptionsCommandTest, AnExclusionListNeverReadWholeIsSaidOnce) {
    StoreOptions({{"Options.Exclusions", std::string("|css|docs")}});
    const Printed stored = Call({"--profile", "shop"}, environment_);
    EXPECT_EQ(stored.status, 0) << stored.err;
    EXPECT_EQ(stored.err,
              "Предупреждение: в списке исключений «|css|docs» последний фрагмент «docs» не "
              "закрыт знаком | и не читается (например, «|css|docs|»): имена с ним не "
              "пропускаются.\n");
    const Printed given = Call({"--profile", "shop", "--exclude", "|css|docs"}, environment_);
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(given.err,
              "Предупреждение: в --exclude «|css|docs» последний фрагмент «docs» не закрыт "
              "знаком | и не читается (например, «|css|docs|»): имена с ним не "
              "пропускаются.\n");
}

// What the command line refuses, a profile runs without, as the window does; given on the
// command line it is still refused.
TEST_F(ProfileOptionsCommandTest, AProfilesConflictingOptionIsDroppedAGivenOneRefused) {
    StoreOptions({{"Options.Slash", std::string("1")}, {"Options.Sort", std::string("1")}});
    const Printed slash = Call({"--profile", "shop"}, environment_);
    EXPECT_EQ(slash.status, 0) << slash.err;
    EXPECT_EQ(
        slash.err,
        "Предупреждение: косая черта на конце адресов ставится только у адресов без расширения "
        "страниц; список составлен без неё.\n");
    EXPECT_EQ(site_.ReadFile("shop.txt"),
              "https://shop.example/docs/about.HTM\r\nhttps://shop.example/index.htm\r\n");

    ProfileCommandTest::SetUp();
    StoreOptions({{"Options.RobotsTxt", std::string("1")}});
    const std::string catalog = "https://shop.example/catalog/";
    const Printed robots = Call({"--profile", "shop", dir(), catalog}, environment_);
    EXPECT_EQ(robots.status, 0) << robots.err;
    EXPECT_EQ(robots.err,
              "Предупреждение: robots.txt не изменён: он действует только в корне "
              "сайта, а у URL сайта «" +
                  catalog + "» есть путь.\n");
    EXPECT_FALSE(site_.Exists("robots.txt"));

    const Printed given = Call({"--profile", "shop", "--robots-txt", dir(), catalog}, environment_);
    EXPECT_EQ(given.status, kExitUsage);
    EXPECT_THAT(given.err, StartsWith("velmora-list: --robots-txt: robots.txt действует только"));
    ProfileCommandTest::SetUp();
    const Printed slash_given = Call({"--profile", "shop", "--slash"}, environment_);
    EXPECT_EQ(slash_given.status, kExitUsage);
    EXPECT_THAT(slash_given.err,
                StartsWith("velmora-list: --slash действует только вместе с --clean-urls\n"));
}

TEST_F(ListCommandTest, ABuildWithoutProfilesSaysSo) {
    const Printed printed = Call({"--list-profiles"});
    EXPECT_EQ(printed.status, kExitError);
    EXPECT_EQ(printed.err, "Ошибка: эта сборка velmora-list не читает профили окна.\n");
}

}  // namespace
}  // namespace velmora::cli
