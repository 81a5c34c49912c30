#pragma once

#include <string>
#include <string_view>

#include "list/list_options.h"
#include "walk/page_search.h"

namespace velmora {

// What the run command needs from whoever drives it: the window, velmora-list or a test.
class RunReporter {
  public:
    virtual ~RunReporter() = default;
    virtual void AddLogLine(const std::string& line) = 0;
    // Busy (true) or default cursor. Must not throw: it also runs while an error unwinds.
    virtual void SetBusyCursor(bool busy) = 0;
    // Called after every directory entry; must cost nearly nothing when nothing is pending.
    virtual void ProcessPendingEvents() = 0;
    // Called after every directory entry too, with how far the walk has got; a driver that
    // shows progress decides how often it redraws.
    virtual void ShowProgress(const WalkProgress& /*progress*/) {}
};

struct RunInputs {
    std::string folder;     // edPath
    std::string extension;  // edExt
    std::string site_url;   // edSite
    std::string file_name;  // edFile
};

// How a run ended.
struct RunSummary {
    bool listed = false;  // the checks passed and the search ran to its end
    long long count = 0;  // URLs written
    long long folders_unreadable = 0;
};

// Checks the inputs in the fixed order, logging the first problem as an "Ошибка: " line; else
// logs what is wrong with the extension or the site URL ("Предупреждение: " lines, the run goes
// on), "...", shows the busy cursor, builds the list as `options` ask and logs the result line,
// then "Предупреждение: " lines: the folders that could not be read (the first ten named with
// the system's reason, then how many more, then the count), a list file over the limits search
// engines read, and an earlier list left as it was when no page was found. The cursor is
// restored on every path. WriteError, RunInterrupted and other failures propagate to the
// caller after the cursor is restored.
RunSummary RunSiteList(const RunInputs& inputs, RunReporter& reporter,
                       const ListOptions& options = {});

}  // namespace velmora
