#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The fixed exclusion pattern list passed to every run.
inline constexpr std::string_view ExclusionPatterns = "|_vti_|00|";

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
// logs "...", shows the busy cursor, builds the list and logs the result line (and, when some
// folders could not be read, a "Предупреждение: " line). The cursor is restored on every path.
// WriteError, RunInterrupted and other failures propagate to the caller after the cursor is
// restored.
void RunSiteList(const RunInputs& inputs, RunReporter& reporter);

}  // namespace velmora
