#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "settings/settings_store.h"

namespace velmora::cli {

// The program name shown in usage texts and messages.
inline constexpr const char* kProgramName = "velmora-list";

// Exit statuses.
inline constexpr int kExitComplete = 0;    // the list is complete (also for 0 pages)
inline constexpr int kExitError = 1;       // an error: no list was written
inline constexpr int kExitUsage = 2;       // the command line is wrong
inline constexpr int kExitIncomplete = 3;  // the list was made, but some folders were unreadable
// A stop request (Ctrl+C, SIGTERM, SIGHUP) ends with the platform's status: 130, 143 or 129.

// What a run needs from the machine beyond its streams.
struct Environment {
    // Opens the window's settings, to read saved profiles; empty when this build cannot.
    std::function<std::unique_ptr<SettingsStore>()> open_settings;
    // Standard error is a terminal: a long run may show a progress line there.
    bool progress_terminal = false;
    // Standard output is a terminal: a list sent there (--file -) shares the screen with the
    // progress line, so there is none.
    bool output_terminal = false;
};

// The real machine's: the window's settings file (where this build reads it) and whether
// standard error and standard output are terminals.
Environment SystemEnvironment();

// Runs velmora-list on `args` (the arguments after the program name) and returns the exit
// status. Log lines go to `out` and `err` (with `--file -` the list goes to `out` and every
// line to `err`); names in them are escaped (EscapeControlCharacters). A reader of `out` that
// went away ends the run quietly and changes no status; any other failure to write `out` is
// reported on `err` in one line with the system's reason (known when `out` writes through an
// OutputBuffer). It gives kExitError when `out` carried what was asked (the list of `--file -`,
// the help, the version, the profiles), an "Ошибка: " line; when it carried only log lines, the
// status still follows the list file, and the line is a "Предупреждение: ". Every error line on
// `err` begins with "Ошибка: " (a failed write or read names the file and the system's reason),
// except the two lines of a usage error ("velmora-list: ...", then where to read more). Never
// throws.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const Environment& environment = {});

}  // namespace velmora::cli
