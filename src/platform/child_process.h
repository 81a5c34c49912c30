#pragma once

// Another program run to its end, its output kept: for the tools the program asks (git).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velmora::platform {

// What a program that ran gave back.
struct ProgramOutput {
    int exit_code = -1;  // its exit status; 128 + the signal's number when a signal ended it
    std::string out;     // everything it wrote to standard output
    std::string err;     // the start of what it wrote to standard error (kErrorOutputKept)
};

// How much of standard error is kept: enough for the program's message, not for a flood.
inline constexpr std::size_t kErrorOutputKept = 4096;

// Runs `program` (looked up on PATH as a shell does: "git" is git, or git.exe on Windows; a name
// with a separator is taken as a path) with `arguments` (UTF-8, handed over exactly as they are,
// never through a shell), an empty standard input, in the current folder, and waits for its end.
// nullopt, with `error` set to the system's reason, when it cannot be started (not found, not
// allowed...) or its output cannot be read.
std::optional<ProgramOutput> RunProgram(const std::string& program,
                                        const std::vector<std::string>& arguments,
                                        std::string& error);

}  // namespace velmora::platform
