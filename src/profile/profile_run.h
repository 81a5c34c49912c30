#pragma once

#include <vector>

#include "list/list_options.h"
#include "run/log_line.h"
#include "run/run_plan.h"
#include "settings/profile_layout.h"

namespace velmora {

// What a profile runs: the window's four fields and the list options it keeps, as the window's
// «Создать» and `velmora-list --profile NAME` both run them.
struct ProfileRun {
    RunInputs inputs;
    ListOptions options;
    // Stored values that could not be read (edited by hand, or by a newer version): each took
    // its default, and the line says which.
    std::vector<LogLine> warnings;
};

ProfileRun MakeProfileRun(const ProfileFields& fields, const ProfileOptions& options);

}  // namespace velmora
