#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The fixed exclusion pattern list of every run that does not name its own.
inline constexpr std::string_view ExclusionPatterns = "|_vti_|00|";

// The line end of every text list file.
inline constexpr std::string_view kListFileLineEnd = "\r\n";

// What search engines read from one list file at most.
inline constexpr long long kMaxUrlsPerList = 50000;
inline constexpr long long kMaxBytesPerList = 52428800;  // 50 MiB, before compression

enum class ListFormat {
    kText,  // one URL a line, CR LF after each (in a stream, ListOptions::stream_line_end)
    kXml,   // a sitemaps.org 0.9 urlset
};

// Where a page's lastmod comes from (ListOptions::lastmod_sources).
enum class LastmodSource {
    kPage,   // the date the page states in its head
    kGit,    // the last commit that changed it
    kMtime,  // the file's modification time
};

// How the list is made. The defaults are the window's list: text, file-system order, the fixed
// exclusion patterns.
struct ListOptions {
    ListFormat format = ListFormat::kText;
    bool ascii = false;   // percent-encode non-ASCII letters too (always so in XML)
    bool lastmod = true;  // XML: each page's modification time
    // The sources of lastmod, tried in order for each page; the first that knows the page's
    // date gives it, and a page none knows gets no lastmod.
    std::vector<LastmodSource> lastmod_sources{LastmodSource::kMtime};
    bool split = false;  // parts within the limits above (and an index for XML)
    // URLs in byte order of their paths; with `index_name`, of the URLs themselves (after the
    // site URL), so that the site's own comes first.
    bool sort = false;
    std::string index_name;  // a page of this name (ASCII case ignored) is its folder's URL
    // URLs as servers set up for clean URLs answer them: without the page extension
    // ("about.htm" -> "about"), and with `slash` ending in "/" ("about/").
    bool clean_urls = false;
    bool slash = false;
    // Once the list is written, FOLDER/robots.txt names it in a "Sitemap:" line (each part of a
    // split text list, which has no index). Only for a site URL at a host's root.
    bool robots_txt = false;
    std::string patterns{ExclusionPatterns};
    // Only the pages search engines should index: each page's head and the site's robots.txt
    // are read, and XML lists give the pages' language versions (<xhtml:link>), their namespace
    // declared.
    bool indexable = false;
    // When set, the list goes to this stream (standard output) instead of a file, as one
    // uncompressed list whatever `split` says.
    std::ostream* stream = nullptr;
    // What ends each line of a text list in `stream`: its owner may ask for its system's own
    // text line end, so that line-based tools read the URLs whole. Files keep CR LF on every
    // system, as the window has always written them.
    std::string_view stream_line_end = kListFileLineEnd;
};

}  // namespace velmora
