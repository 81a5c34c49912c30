#pragma once

// A run's report rendered as log lines, from the sentences in texts/.

#include <string_view>
#include <vector>

#include "run/log_line.h"
#include "run/run_plan.h"
#include "run/run_report.h"

namespace velmora {

// The error line ("Ошибка: ...") of inputs that give no run; a folder that cannot be read is its
// target.
LogLine ProblemLine(const InputProblem& problem);

// The warning line ("Предупреждение: ...") of inputs that still give a run.
LogLine InputWarningLine(const InputWarning& warning);

// The error line of a run ended by a file it could not write (WriteError) or read (ReadError:
// robots.txt, read to be edited): it names the file, its target (which a failed write may have
// left missing), and the system's reason.
LogLine WriteFailureLine(std::string_view path, std::string_view reason);
LogLine ReadFailureLine(std::string_view path, std::string_view reason);

// The lines that report a finished walk, in the order the log shows them: the result line, the
// pages the exclusion patterns left out (one line: how many, the first ten), the folders that
// could not be read (the first named with the system's reason, then how many more, then the
// count), the dates not read, robots.txt and the removed parts, what --indexable left out, what
// the list left out (RepeatLines...), the pages whose loc is too long, a file over the limits
// search engines read and an earlier list left as it was. The line of the list's files and its
// format follows the result line, then the hint at other page extensions when no page was
// listed. Each line's target is the file or folder it names first: the list file (a split XML
// list's index, a split text list's first part) for the result, the written files and the
// limits; the folder for the hint; the page, folder or file each other line names.
std::vector<LogLine> ReportLines(const RunReport& report);

// The warnings about what the list left out: the repeated URLs (the first named with both
// paths, then how many more), the pages beside a namesake folder (one line) and the pages
// written without lastmod. Empty when there is nothing to say.
std::vector<std::string> ListLeftOutLines(const RunReport& report);

}  // namespace velmora
