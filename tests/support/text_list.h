#pragma once

#include <string>
#include <string_view>

#include "list/list_options.h"
#include "run/url_list.h"

namespace velmora::testing {

// BuildUrlList with the window's options: a text list in file-system order, with `patterns`
// as the exclusion list.
inline UrlListResult BuildTextList(const std::string& folder, std::string_view extension,
                                   std::string_view patterns, std::string_view site_url,
                                   std::string_view file_name,
                                   const PendingEvents& pending_events = {}) {
    ListOptions options;
    options.patterns = std::string(patterns);
    return BuildUrlList(folder, extension, site_url, file_name, options, pending_events);
}

}  // namespace velmora::testing
