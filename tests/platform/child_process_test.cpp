#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/temp_tree.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velmora::platform {
namespace {

TEST(RunProgram, AProgramThatCannotBeStartedGivesTheSystemsReason) {
    testing::TempTree tree;
    tree.MakeDir("folder");
    const std::string rows[] = {
        "velmora-no-such-program",
        tree.Path("missing/program"),
        tree.Path("folder"),
    };
    for (const std::string& program : rows) {
        std::string error;
        EXPECT_FALSE(RunProgram(program, {"--version"}, error)) << program;
        EXPECT_FALSE(error.empty()) << program;
    }
}

#if !defined(_WIN32)

// The tests ask a shell for the work, but RunProgram runs it as any other program.
ProgramOutput RunShell(const std::string& script, const std::vector<std::string>& parameters = {}) {
    std::vector<std::string> arguments = {"-c", script, "sh"};
    arguments.insert(arguments.end(), parameters.begin(), parameters.end());
    std::string error;
    std::optional<ProgramOutput> output = RunProgram("sh", arguments, error);
    EXPECT_TRUE(output) << error;
    return output.value_or(ProgramOutput{});
}

TEST(RunProgram, KeepsBothStreamsAndTheExitStatus) {
    const struct {
        const char* script;
        std::vector<std::string> parameters;
        const char* out;
        const char* err;
        int exit_code;
    } rows[] = {
        {"printf out; printf err >&2; exit 3", {}, "out", "err", 3},
        // Handed over as they are: no word splitting, globbing or expansion on the way.
        {"printf '[%s]' \"$@\"",
         {"a b", "", "*", "$HOME", "'q'", "\"", "ё"},
         "[a b][][*][$HOME]['q'][\"][ё]",
         "",
         0},
        // Standard input is empty, not this program's.
        {"cat; echo end", {}, "end\n", "", 0},
        {"kill -TERM $$", {}, "", "", 128 + 15},
    };
    for (const auto& row : rows) {
        const ProgramOutput output = RunShell(row.script, row.parameters);
        EXPECT_EQ(output.out, row.out) << row.script;
        EXPECT_EQ(output.err, row.err) << row.script;
        EXPECT_EQ(output.exit_code, row.exit_code) << row.script;
    }
}

// A child blocks when a pipe nobody reads is full: both must be read as they fill.
TEST(RunProgram, ReadsLargeOutputOnBothStreamsWhole) {
    const ProgramOutput output =
        RunShell("head -c 1000000 /dev/zero >&2; head -c 3000000 /dev/zero; echo done >&2");
    EXPECT_EQ(output.exit_code, 0);
    EXPECT_EQ(output.out, std::string(3000000, '\0'));
    EXPECT_EQ(output.err, std::string(kErrorOutputKept, '\0'));
}

TEST(RunProgram, TheChildGetsNoOtherDescriptorOfThisProcess) {
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);  // inheritable, as one from code that forgot O_CLOEXEC
    const std::string script = "exec 2>/dev/null; : >&\"$1\"";
    EXPECT_NE(RunShell(script, {std::to_string(ends[1])}).exit_code, 0);
    EXPECT_EQ(RunShell(script, {"1"}).exit_code, 0);
    ::close(ends[0]);
    ::close(ends[1]);
}

#else

TEST(RunProgram, KeepsBothStreamsAndTheExitStatus) {
    std::string error;
    const std::optional<ProgramOutput> output =
        RunProgram("cmd", {"/c", "echo out&>&2 echo err&exit 3"}, error);
    ASSERT_TRUE(output) << error;
    EXPECT_EQ(output->out, "out\r\n");
    EXPECT_EQ(output->err, "err\r\n");
    EXPECT_EQ(output->exit_code, 3);
}

// echo shows its command line as it came: the quoting the C runtime would read back.
TEST(RunProgram, QuotesArgumentsForTheCRuntime) {
    std::string error;
    const std::optional<ProgramOutput> output = RunProgram(
        "cmd", {"/c", "echo", "plain\\", "a b", "q\"uote", "x y\\", "back\\\\\"slash", ""}, error);
    ASSERT_TRUE(output) << error;
    EXPECT_EQ(output->out,
              "plain\\ \"a b\" \"q\\\"uote\" \"x y\\\\\" \"back\\\\\\\\\\\"slash\" \"\"\r\n");
}

#endif

}  // namespace
}  // namespace velmora::platform
