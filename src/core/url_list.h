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

// Searches `folder` (ends with "/") and writes one URL per line, each ending with CR LF, UTF-8
// without a byte-order mark, to folder + file_name. The list is streamed to a temporary file in
// the same folder and renamed over the old list only when complete; with no page found nothing
// is written. Throws WriteError when the file cannot be written; the old list stays as it was.
UrlListResult BuildUrlList(const std::string& folder, std::string_view extension,
                           std::string_view patterns, std::string_view site_url,
                           std::string_view file_name, const PendingEvents& pending_events = {});

}  // namespace velmora
