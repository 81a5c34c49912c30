#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Why a site URL (trimmed, ending with "/") cannot give page URLs at all; the run's error line
// says it (report_text), showing the URL as EncodeSiteUrl(url, NonAscii::kKeep) gives it.
enum class SiteUrlFault {
    kNone,
    kNotWeb,  // its scheme is not http or https, none included ("shop.example.ru/",
              // "javascript:x/")
    kNoHost,  // it names no host ("https:///a/", "http:/a/")
};
SiteUrlFault FindSiteUrlFault(std::string_view site_url);

// The "Предупреждение: " log lines for a site URL that FindSiteUrlFault accepts but that would make
// wrong page URLs: one that does not parse, one holding a query, a fragment, spaces, control
// characters or bytes that are not UTF-8. Empty when nothing is wrong. The URL is shown as it goes
// into the list, so a pasted newline never splits a log line.
std::vector<std::string> SiteUrlWarnings(std::string_view site_url);

// Where the path begins in `url` ("https://host:port/path" -> the index of "/path"); the size
// of `url` when it has none.
std::size_t UrlPathStart(std::string_view url);

// True when `site_url` (spaces around it ignored) has no path beyond "/": the host's root,
// where robots.txt lives ("https://host", "https://host:8080/").
bool IsHostRoot(std::string_view site_url);

}  // namespace velmora
