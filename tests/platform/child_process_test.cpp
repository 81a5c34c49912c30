#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/stop_request.h"
#include "support/temp_tree.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#else
#include <windows.h>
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

using Clock = std::chrono::steady_clock;

// Far more than a stop or a time limit may take, so that a slow machine never fails the tests;
// the programs they end would run for a minute.
constexpr auto kPromptly = std::chrono::seconds(5);

// Whether the process `pid` has ended (a zombie nobody has reaped yet counts as ended).
bool ProcessIsGone(long pid) {
#if defined(_WIN32)
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) return true;
    const bool gone = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return gone;
#else
    if (::kill(static_cast<pid_t>(pid), 0) != 0) return errno == ESRCH;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t state = text.rfind(')');
    return state != std::string::npos && text.substr(state, 3) == ") Z";
#endif
}

// Waits a while for `pid` to go: a killed process's end is reported asynchronously.
bool GoesSoon(long pid) {
    const auto deadline = Clock::now() + kPromptly;
    while (!ProcessIsGone(pid)) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The process id a program wrote to `path`, once it is there.
std::optional<long> WrittenPid(const testing::TempTree& tree, const std::string& name) {
    const auto deadline = Clock::now() + kPromptly;
    for (;;) {
        const std::optional<std::string> text = tree.ReadFile(name);
        if (text && !text->empty() && text->back() == '\n') return std::stol(*text);
        if (Clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A program that writes the id of a process it started (which would run for a minute) to
// its only argument and then waits for that process; one that waits without the first
// argument; one that prints the value of the variable its first argument names, or "unset".
#if defined(_WIN32)
const std::string kHelper = VELMORA_CHILD_HELPER_PATH;
std::vector<std::string> StartsSleeper(const std::string& pid_file) {
    return {"start-sleeper", pid_file};
}
std::vector<std::string> ClosesStreamsAndSleeps() { return {"close-streams-and-sleep"}; }
std::vector<std::string> LeavesSleeperAndExits(const std::string& pid_file) {
    return {"leave-sleeper", pid_file};
}
std::vector<std::string> PrintsVariable(const std::string& name) {
    return {"print-variable", name};
}
#else
const std::string kHelper = "sh";
std::vector<std::string> StartsSleeper(const std::string& pid_file) {
    return {"-c", "sleep 60 & echo $! >\"$1\"; wait", "sh", pid_file};
}
std::vector<std::string> ClosesStreamsAndSleeps() {
    return {"-c", "exec >&- 2>&- </dev/null; sleep 60"};
}
std::vector<std::string> LeavesSleeperAndExits(const std::string& pid_file) {
    return {"-c", "sleep 60 & echo $! >\"$1\"; echo out", "sh", pid_file};
}
std::vector<std::string> PrintsVariable(const std::string& name) {
    return {"-c", "echo \"${" + name + "-unset}\""};
}
#endif

RunLimits Within(std::chrono::milliseconds time_limit) {
    RunLimits limits;
    limits.time_limit = time_limit;
    return limits;
}

// A stop requested from another thread, forgotten when it goes.
class StopLater {
  public:
    explicit StopLater(const testing::TempTree& tree, const std::string& pid_file)
        : thread_([&tree, pid_file] {
              WrittenPid(tree, pid_file);  // the program has started what it starts
              RequestStop(StopRequest::kTerminate);
          }) {}
    ~StopLater() {
        thread_.join();
        ClearStopRequest();
    }
    StopLater(const StopLater&) = delete;
    StopLater& operator=(const StopLater&) = delete;

  private:
    std::thread thread_;
};

TEST(RunProgram, AStopOrTheTimeLimitEndsTheProgramAndWhatItStarted) {
    const struct {
        const char* name;
        bool stop;
        std::chrono::milliseconds time_limit;
        ProgramEnd end;
    } rows[] = {
        {"stop", true, std::chrono::milliseconds(0), ProgramEnd::kStopped},
        {"stop before the time limit", true, std::chrono::minutes(10), ProgramEnd::kStopped},
        {"time limit", false, std::chrono::milliseconds(300), ProgramEnd::kTimedOut},
    };
    for (const auto& row : rows) {
        testing::TempTree tree;
        const std::string pid_file = tree.Path("sleeper.pid");
        std::optional<ProgramOutput> output;
        std::string error;
        const Clock::time_point start = Clock::now();
        {
            std::optional<StopLater> stop;
            if (row.stop) stop.emplace(tree, "sleeper.pid");
            output = RunProgram(kHelper, StartsSleeper(pid_file), error, Within(row.time_limit));
        }
        EXPECT_LT(Clock::now() - start, kPromptly) << row.name;
        ASSERT_TRUE(output) << row.name << ": " << error;
        EXPECT_EQ(output->end, row.end) << row.name;
        const std::optional<long> sleeper = WrittenPid(tree, "sleeper.pid");
        ASSERT_TRUE(sleeper) << row.name;
        EXPECT_TRUE(GoesSoon(*sleeper)) << row.name << ": what it started was left running";
    }
}

// Its end is what counts, not its streams: one that closes them is waited for, one that leaves
// something holding them is not.
TEST(RunProgram, TheProgramsEndIsAwaitedNotItsStreams) {
    testing::TempTree tree;
    std::string error;
    Clock::time_point start = Clock::now();
    std::optional<ProgramOutput> output = RunProgram(kHelper, ClosesStreamsAndSleeps(), error,
                                                     Within(std::chrono::milliseconds(300)));
    ASSERT_TRUE(output) << error;
    EXPECT_EQ(output->end, ProgramEnd::kTimedOut);
    EXPECT_LT(Clock::now() - start, kPromptly);

    start = Clock::now();
    output = RunProgram(kHelper, LeavesSleeperAndExits(tree.Path("left.pid")), error);
    ASSERT_TRUE(output) << error;
    EXPECT_EQ(output->end, ProgramEnd::kExited);
    EXPECT_EQ(output->exit_code, 0);
    EXPECT_LT(Clock::now() - start, kPromptly);
    const std::optional<long> left = WrittenPid(tree, "left.pid");
    ASSERT_TRUE(left);
    EXPECT_TRUE(GoesSoon(*left)) << "what it left running was not ended";
}

TEST(RunProgram, HandsOnOnlyTheVariablesThePredicatePasses) {
    const std::string kDropped = "VELMORA_TEST_DROPPED";
    const std::string kPassed = "VELMORA_TEST_PASSED";
#if defined(_WIN32)
    ::_putenv_s(kDropped.c_str(), "dropped");
    ::_putenv_s(kPassed.c_str(), "passed");
#else
    ::setenv(kDropped.c_str(), "dropped", 1);
    ::setenv(kPassed.c_str(), "passed", 1);
#endif
    RunLimits limits;
    limits.passes_variable = [&](std::string_view name) { return name != kDropped; };
    const struct {
        const std::string& name;
        const RunLimits& limits;
        const char* value;
    } rows[] = {
        {kDropped, limits, "unset"},
        {kPassed, limits, "passed"},
        {kDropped, RunLimits{}, "dropped"},  // no predicate: all of them
    };
    for (const auto& row : rows) {
        std::string error;
        const std::optional<ProgramOutput> output =
            RunProgram(kHelper, PrintsVariable(row.name), error, row.limits);
        ASSERT_TRUE(output) << error;
        EXPECT_EQ(output->out.substr(0, output->out.find_first_of("\r\n")), row.value) << row.name;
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
