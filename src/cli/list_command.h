#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace velmora::cli {

// The program name shown in usage texts and messages.
inline constexpr const char* kProgramName = "velmora-list";

// Runs `velmora-list [--ext EXT] [--file NAME] FOLDER SITE_URL` on `args` (the arguments after
// the program name; defaults "htm" and "sitemap.txt"; values are used exactly as given). Prints
// the run's log lines to `out` and `err` and returns the exit status: 0 when the result line
// (or --help, --version) was printed; 1 after an "Ошибка: " line, a failure to write the list
// file or any other failure (its message on `err`), or when `out` cannot be written; 2 for a
// usage error, with the usage text on `err`; the platform's status for a stop request (128 +
// the signal's number) when a run was interrupted, with its message on `err`. Never throws.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace velmora::cli
