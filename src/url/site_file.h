#pragma once

// Which file of the site's folder a URL of the site names, as a static web server finds it:
// percent-decoded names below the folder, index pages for folders, clean URLs.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// How the server maps URLs to files; the defaults are the run's.
struct SiteFileRules {
    std::vector<std::string> index_names{"index.htm", "index.html"};  // tried in this order
    bool clean_urls = false;  // "a" and "a/" also name "a.htm" for each page extension
    std::vector<std::string> page_extensions{"htm"};  // without their dot, as the run takes them
};

// What a URL names on the site.
struct SiteTarget {
    bool on_site = false;  // the site URL's scheme, host and port, and under its path
    // Below the site's path: the names percent-decoded, "/" between them, empty ones ("a//b")
    // left out, ending with "/" for a folder URL; "" for the site's own URL and when no file
    // can have the name (see candidates).
    std::string path;
    std::optional<std::string> query;     // after "?", as the URL writes it
    std::optional<std::string> fragment;  // after "#", percent-decoded (ids are compared so)
    // The files (paths below the folder, "/" between names, letter case as in the URL) the
    // server would send, to be tried in this order; the first that is a regular file is the
    // one. A file URL "a": "a", then "a.htm" with clean URLs, then "a/" + each index name (the
    // server redirects a folder to its "/" URL). A folder URL "a/": "a/" + each index name,
    // then "a.htm" with clean URLs. Empty when no file below the folder can have the name: a
    // decoded "/", "\" or NUL in a name, a "." or ".." name (on Windows also a name Windows
    // refuses, such as "c:" or "con"); the URL is then on the site and names no file.
    std::vector<std::string> candidates;
};

class SiteFileMap {
  public:
    // nullopt when `site_url` is no valid http or https URL. Its query and fragment are not
    // part of the site; a path without a final "/" is the folder of that name.
    static std::optional<SiteFileMap> ForSite(std::string_view site_url, SiteFileRules rules);

    // Where `url` (absolute, as ResolveUrl gives it, a "#fragment" allowed) leads. Hosts are
    // compared as the URL Standard parses them (letter case, Punycode, IPv4 forms, the default
    // port), paths byte for byte after their escapes are made comparable (ComparableUrl).
    // `on_site` is false for another scheme, host or port, a path outside the site's and a
    // URL that does not parse.
    SiteTarget Find(std::string_view url) const;

  private:
    SiteFileMap(std::string origin, std::string path, SiteFileRules rules);
    void AddCandidates(std::string_view path, SiteTarget& target) const;

    std::string origin_;  // "https://host:port", comparable
    std::string path_;    // the site's path, comparable, ending with "/"
    SiteFileRules rules_;
};

}  // namespace velmora
