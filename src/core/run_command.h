#pragma once

#include <string>
#include <string_view>

#include "core/list_options.h"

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
};

struct RunInputs {
    std::string folder;     // edPath
    std::string extension;  // edExt
    std::string site_url;   // edSite
    std::string file_name;  // edFile
};

// Checks the inputs in the fixed order, logging the first problem as an "Ошибка: " line; else
// logs what is wrong with the site URL ("Предупреждение: " lines, the run goes on), "...",
// shows the busy cursor, builds the list as `options` ask and logs the result line, then a
// "Предупреждение: " line when some folders could not be read and one when a list file holds
// more than search engines read. The cursor is restored on every path. WriteError,
// RunInterrupted and other failures propagate to the caller after the cursor is restored.
void RunSiteList(const RunInputs& inputs, RunReporter& reporter, const ListOptions& options = {});

}  // namespace velmora
