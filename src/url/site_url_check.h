#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The "Предупреждение: " log lines for a site URL (trimmed, ending with "/") that would make
// wrong page URLs: not an absolute http:// or https:// URL with a host, one that does not
// parse, one holding a query, a fragment, spaces, control characters or bytes that are not
// UTF-8. Empty when nothing is wrong. The URL is shown as it goes into the list, so a pasted
// newline never splits a log line.
std::vector<std::string> SiteUrlWarnings(std::string_view site_url);

// Where the path begins in `url` ("https://host:port/path" -> the index of "/path"); the size
// of `url` when it has none.
std::size_t UrlPathStart(std::string_view url);

// True when `site_url` (spaces around it ignored) has no path beyond "/": the host's root,
// where robots.txt lives ("https://host", "https://host:8080/").
bool IsHostRoot(std::string_view site_url);

}  // namespace velmora
