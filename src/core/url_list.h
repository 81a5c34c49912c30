#pragma once

#include <string>
#include <string_view>

#include "core/page_search.h"

namespace velmora {

// The site URL followed by `path` below `folder` (path must start with folder). In the part
// below the folder, control bytes, "\" and invalid UTF-8 bytes become %XX (upper-case hex);
// everything else is copied unchanged.
std::string PathToUrl(std::string_view folder, std::string_view site_url, std::string_view path);

struct UrlListResult {
    long long count = 0;               // URLs written (0: no file was created or touched)
    long long folders_unreadable = 0;  // from the search
};

// Searches `folder` (ends with the path separator) and writes one URL per line, each ending
// with CR LF, UTF-8 without a byte-order mark, to folder + file_name (see AtomicFileWriter: the
// new list gets its name only when complete; a link's target is replaced). The folder is
// opened once: the walk and the list stay in it even if it is renamed meanwhile. With no page
// found nothing is written. Throws WriteError when the file cannot be written and
// RunInterrupted when a stop is requested; either way the old list stays as it was.
UrlListResult BuildUrlList(const std::string& folder, std::string_view extension,
                           std::string_view patterns, std::string_view site_url,
                           std::string_view file_name, const PendingEvents& pending_events = {});

}  // namespace velmora
