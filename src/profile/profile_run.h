#pragma once

#include <optional>
#include <string>
#include <vector>

#include "list/list_options.h"
#include "run/log_line.h"
#include "run/run_plan.h"
#include "settings/profile_layout.h"
#include "settings/profile_options.h"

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

// Options that do not go together, or not with the fields. velmora-list refuses them on its
// command line; a profile's are run without the option named, and a warning says so.
enum class OptionConflict {
    kSlashWithoutCleanUrls,  // `slash` ends clean URLs only
    kRobotsTxtNotAtRoot,     // `robots_txt`: robots.txt rules only at a host's root
};

// The conflicts of `options` with each other and with `fields`, in the order above.
std::vector<OptionConflict> FindOptionConflicts(const ProfileFields& fields,
                                                const ProfileOptions& options);

// The warning for an exclusion list with a piece MatchesPatternList never reads; nullopt when
// every piece counts.
std::optional<LogLine> ExclusionListWarning(const std::string& exclusions);

// The run of `fields` and `options`. `unread` (from the store) each give a warning; so does a
// lastmod text ParseLastmodSources refuses (the default taken), each conflict (the option
// dropped), an exclusion list with a piece never read and an index page name with a folder in
// it. `format` "" leaves the format to the file's name; lastmod "none" writes none.
ProfileRun MakeProfileRun(const ProfileFields& fields, const ProfileOptions& options,
                          const std::vector<UnreadOption>& unread = {});

// `options` with a lastmod text that a run cannot read back at its default: what the options
// dialog shows, as the run takes it.
ProfileOptions ReadableOptions(ProfileOptions options);

}  // namespace velmora
