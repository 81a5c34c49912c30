#pragma once

// Another program run to its end, its output kept: for the tools the program asks (git).

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform {

// How a program that was started came to its end.
enum class ProgramEnd {
    kExited,    // by itself (exit_code says how)
    kTimedOut,  // killed when it ran past RunLimits::time_limit
    kStopped,   // killed because a stop was requested (PendingStopRequest)
};

// What a program that ran gave back.
struct ProgramOutput {
    int exit_code = -1;  // its exit status; 128 + the signal's number when a signal ended it
    ProgramEnd end = ProgramEnd::kExited;
    std::string out;  // everything it wrote to standard output
    std::string err;  // the start of what it wrote to standard error (kErrorOutputKept)
};

// How much of standard error is kept: enough for the program's message, not for a flood.
inline constexpr std::size_t kErrorOutputKept = 4096;

// What a program gets of this process's environment, and how long it may run.
struct RunLimits {
    // Whether a variable, by its name, is handed on; empty: every one is.
    std::function<bool(std::string_view name)> passes_variable;
    // 0: as long as it takes.
    std::chrono::milliseconds time_limit{0};
};

// Runs `program` (looked up on PATH as a shell does: "git" is git, or git.exe on Windows; a name
// with a separator is taken as a path) with `arguments` (UTF-8, handed over exactly as they are,
// never through a shell), an empty standard input, in the current folder, and waits for its end.
// A stop request (PendingStopRequest) or the time limit ends it and everything it started
// within a tenth of a second (ProgramEnd says which). nullopt, with `error` set to the system's
// reason, when it cannot be started (not found, not allowed...) or its output cannot be read.
std::optional<ProgramOutput> RunProgram(const std::string& program,
                                        const std::vector<std::string>& arguments,
                                        std::string& error, const RunLimits& limits = {});

}  // namespace velmora::platform
