// Runs the built window program from a terminal with no display at all, as over ssh or in a
// package build: what it answers there it must answer before Qt looks for a display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gui/qt/window_command_line.h"
#include "platform/child_process.h"
#include "velmora/version.h"
#include "version/version_format.h"
#include "version/version_info.h"

namespace velmora {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// No X or Wayland display, and no Qt platform named.
const std::vector<std::string> kWithoutDisplay = {
    "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"};

platform::ProgramOutput RunCommand(const std::string& program,
                                   const std::vector<std::string>& args) {
    std::string error;
    std::optional<platform::ProgramOutput> output = platform::RunProgram(program, args, error);
    EXPECT_TRUE(output) << program << ": " << error;
    return output.value_or(platform::ProgramOutput{});
}

platform::ProgramOutput RunWithoutDisplay(const std::vector<std::string>& args) {
    std::vector<std::string> command(kWithoutDisplay.begin() + 1, kWithoutDisplay.end());
    command.push_back(VELMORA_WINDOW_PATH);
    command.insert(command.end(), args.begin(), args.end());
    return RunCommand(kWithoutDisplay.front(), command);
}

// The line the window's log opens with, read from the program's own file.
std::string LogsFirstLine() { return MakeVersionLine("Версия ", VELMORA_WINDOW_PATH); }

TEST(WindowProgram, AnswersHelpVersionAndUsageErrorsWithoutADisplay) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"--help"}, kWindowExitDone, WindowHelpText(), ""},
        {{"-V"}, kWindowExitDone, LogsFirstLine() + "\n", ""},
        {{"-platform", "xcb", "--version"}, kWindowExitDone, LogsFirstLine() + "\n", ""},
        {{"--bogus"},
         kWindowExitUsage,
         "",
         "velmora: неизвестный ключ «--bogus»\nПодробнее: velmora --help\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const platform::ProgramOutput run = RunWithoutDisplay(c.args);
        EXPECT_EQ(run.exit_code, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(WindowProgram, VersionLineCarriesTheProjectsVersion) {
    FileVersion version;
    version.ms =
        static_cast<std::uint32_t>(kVersionMajor) << 16 | static_cast<std::uint32_t>(kVersionMinor);
    version.ls =
        static_cast<std::uint32_t>(kVersionPatch) << 16 | static_cast<std::uint32_t>(kVersionBuild);
    EXPECT_THAT(RunWithoutDisplay({"--version"}).out,
                StartsWith("Версия " + FormatFileVersion(version) + " от "));
}

TEST(WindowProgram, HelpThatStandardOutputCannotTakeIsAnError) {
    std::vector<std::string> script = {"-c", "exec \"$@\" --help >/dev/full", "sh"};
    script.insert(script.end(), kWithoutDisplay.begin(), kWithoutDisplay.end());
    script.push_back(VELMORA_WINDOW_PATH);
    const platform::ProgramOutput run = RunCommand("sh", script);
    EXPECT_EQ(run.exit_code, kWindowExitNoOutput);
    EXPECT_THAT(run.err, HasSubstr("velmora: не удалось записать в стандартный вывод: "));
    EXPECT_THAT(run.out, IsEmpty());
}

}  // namespace
}  // namespace velmora
