#include "gui/qt/window_command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

struct ReadCase {
    std::vector<std::string> args;
    WindowRequest request;
    std::string problem;
};

std::string Joined(const std::vector<std::string>& args) {
    std::string joined;
    for (const std::string& arg : args) joined += "[" + arg + "]";
    return joined;
}

TEST(WindowCommandLine, OwnOptionsAndQtsAreReadTheRestIsAUsageError) {
    const std::vector<ReadCase> cases = {
        {{}, WindowRequest::kOpenWindow, ""},
        // Qt's options, with one dash or two, their values separate or joined as Qt takes them.
        {{"-platform", "xcb"}, WindowRequest::kOpenWindow, ""},
        {{"--platform", "wayland", "-reverse"}, WindowRequest::kOpenWindow, ""},
        {{"-style=fusion", "--stylesheet", "a.qss"}, WindowRequest::kOpenWindow, ""},
        {{"-session", "10d2e4_0", "-display", ":1"}, WindowRequest::kOpenWindow, ""},
        {{"-qmljsdebugger=port:1234"}, WindowRequest::kOpenWindow, ""},
        // Qt takes the next argument as the value, even when it looks like an option.
        {{"-qwindowtitle", "--version"}, WindowRequest::kOpenWindow, ""},
        {{"--"}, WindowRequest::kOpenWindow, ""},
        {{"-h"}, WindowRequest::kHelp, ""},
        {{"--version", "--help"}, WindowRequest::kHelp, ""},
        {{"-V"}, WindowRequest::kVersion, ""},
        {{"-platform", "offscreen", "--version"}, WindowRequest::kVersion, ""},
        {{"--bogus"}, WindowRequest::kUsageError, "неизвестный ключ «--bogus»"},
        {{"-v"}, WindowRequest::kUsageError, "неизвестный ключ «-v»"},
        // Qt reads no joined value here, and would ignore the option silently.
        {{"--platform=xcb"}, WindowRequest::kUsageError, "неизвестный ключ «--platform=xcb»"},
        {{"--help", "--bogus"}, WindowRequest::kUsageError, "неизвестный ключ «--bogus»"},
        {{"-platform"}, WindowRequest::kUsageError, "у ключа -platform нет значения"},
        {{"/srv/site"}, WindowRequest::kUsageError, "лишний аргумент «/srv/site»"},
        {{"-"}, WindowRequest::kUsageError, "лишний аргумент «-»"},
        {{"--", "--version"}, WindowRequest::kUsageError, "лишний аргумент «--version»"},
        // Shown, never obeyed: controls, C1 controls and bytes that are not UTF-8.
        {{"-\x1B]0;title\a"}, WindowRequest::kUsageError, "неизвестный ключ «-\\e]0;title\\a»"},
        {{"-\xC2\x9B"
          "2J"},
         WindowRequest::kUsageError,
         "неизвестный ключ «-\\u009B2J»"},
        {{"-\x9B\xFF"}, WindowRequest::kUsageError, "неизвестный ключ «-\\x9B\\xFF»"},
        {{"-папка"}, WindowRequest::kUsageError, "неизвестный ключ «-папка»"},
    };
    for (const ReadCase& c : cases) {
        const WindowCommandLine read = ReadWindowCommandLine(c.args);
        EXPECT_EQ(read.request, c.request) << Joined(c.args);
        EXPECT_EQ(read.problem, c.problem) << Joined(c.args);
    }
}

// Characters, not bytes: a Cyrillic letter takes two bytes and one column.
std::size_t Columns(const std::string& line) {
    std::size_t columns = 0;
    for (const char byte : line) columns += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return columns;
}

TEST(WindowCommandLine, HelpFits79ColumnsAndNamesTheOptionsAndTheCommandLineTool) {
    const std::string& help = WindowHelpText();
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.back(), '\n');
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(Columns(line), 79u) << line;
    }
    for (const char* named : {"velmora-list", "-h, --help", "-V, --version", "-platform"}) {
        EXPECT_THAT(help, HasSubstr(named));
    }
}

TEST(WindowCommandLine, AnswersWithoutAWindowOnlyWhenAsked) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(AnswerWithoutWindow({"-platform", "xcb"}, out, err), std::nullopt);
    EXPECT_THAT(out.str(), IsEmpty());
    EXPECT_THAT(err.str(), IsEmpty());

    EXPECT_EQ(AnswerWithoutWindow({"--help"}, out, err), kWindowExitDone);
    EXPECT_EQ(out.str(), WindowHelpText());
    EXPECT_THAT(err.str(), IsEmpty());

    out.str("");
    EXPECT_EQ(AnswerWithoutWindow({"--help", "-x"}, out, err), kWindowExitUsage);
    EXPECT_THAT(out.str(), IsEmpty());
    EXPECT_EQ(err.str(), "velmora: неизвестный ключ «-x»\nПодробнее: velmora --help\n");
}

TEST(WindowCommandLine, HelpThatStandardOutputRefusesIsAnError) {
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    std::ostringstream err;
    EXPECT_EQ(AnswerWithoutWindow({"--help"}, out, err), kWindowExitNoOutput);
    EXPECT_THAT(err.str(), HasSubstr("velmora: не удалось записать в стандартный вывод: "));
}

}  // namespace
}  // namespace velmora
