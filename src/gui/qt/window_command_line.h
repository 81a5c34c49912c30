#pragma once

// The window program's own command line, read before Qt is started: --help and --version must
// work where there is no display at all (a terminal over ssh, a package build).

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velmora {

inline constexpr int kWindowExitDone = 0;      // the help or the version was printed
inline constexpr int kWindowExitNoOutput = 1;  // standard output did not take it
inline constexpr int kWindowExitUsage = 2;     // the command line is wrong

// What the command line asks for.
enum class WindowRequest { kOpenWindow, kHelp, kVersion, kUsageError };

struct WindowCommandLine {
    WindowRequest request = WindowRequest::kOpenWindow;
    // For kUsageError: what is wrong, one Russian line without the program's name. An argument
    // it quotes has its control characters escaped, so a terminal shows them instead of obeying.
    std::string problem;
};

// Reads the arguments that follow the program's name. Ours are -h/--help and -V/--version (help
// wins); Qt's standard options (-platform NAME, -style=NAME, -reverse, -session ID and the rest,
// with one dash or two) are left for QApplication. Anything else is a usage error: an unknown
// option, one of Qt's without its value, or an argument that is no option at all (the window
// opens no files). Nothing after "--" is an option.
WindowCommandLine ReadWindowCommandLine(const std::vector<std::string>& args);

// The text of --help: Russian, no line wider than 79 columns.
const std::string& WindowHelpText();

// Answers a command line that asks for no window: the help or the version line (the one the
// log opens with) on `out`, or a usage error on `err`; gives the exit status then, and nullopt
// when the window should open. A help or version that `out` does not take is an error (1).
std::optional<int> AnswerWithoutWindow(const std::vector<std::string>& args, std::ostream& out,
                                       std::ostream& err);

}  // namespace velmora
