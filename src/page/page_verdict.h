#pragma once

// Whether a page belongs in a list of the pages search engines should index, from what its
// head says.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page/page_head.h"

namespace velmora::page {

// Why a page is left out, or kListed when it goes into the list.
enum class PageReason {
    kListed,
    kNoindex,    // <meta name="robots"> says noindex or none
    kCanonical,  // its canonical link names another URL
    kRefresh,    // a refresh sends the reader to another URL
    kRobots,     // robots.txt disallows it
};

// Which of its own URLs a listed page is written with.
enum class OwnUrl {
    kListed,    // the URL the list gives it anyway
    kFile,      // its file's URL ("docs/index.htm"), named by its canonical link
    kFolder,    // its folder's URL ("docs/"), named by its canonical link
    kFullFile,  // with clean URLs: its file's URL with the extension ("docs/a.htm"), so named
};

// The URLs a page has, as the list writes them (non-ASCII letters may stand as they are).
struct PageUrls {
    std::string_view listed;  // the URL the list gives the page (the folder's for an index page)
    std::string_view file;    // the URL of the page's file
    std::string_view folder;  // the URL of its folder, ending with "/"
    // With clean URLs (`file` without the extension): the file's URL with it; else empty.
    std::string_view full_file;
};

struct PageVerdict {
    PageReason reason = PageReason::kListed;
    OwnUrl write = OwnUrl::kListed;
    std::vector<AlternateLink> alternates;  // hreflang and absolute href, when asked for
};

// Judges a page by its head: a robots meta with noindex or none leaves it out (only the name
// "robots": a name for one engine is that engine's business, and the one list serves them all);
// so does a refresh that names another URL, and a canonical link that names a URL other than
// the page's own. A canonical naming the page's file, full file or folder URL says which of them
// is written (a refresh to any but the folder only reloads the page). Canonical links that
// disagree count as none. Links resolve against <base href> when the head has one, else against
// the page's file URL, with the head's charset; a head that declares none is read as UTF-8 where
// a value is valid UTF-8, else as windows-1252 (the HTML standard's fallback). `alternates`: the
// hreflang links are resolved and given too, each language once (the first link of it).
PageVerdict JudgeHead(const PageHead& head, const PageUrls& urls, bool alternates);

// The URL in a refresh's content ("5; url=/new.htm"), as the HTML standard reads it; nullopt
// when it names none.
std::optional<std::string> RefreshUrl(std::string_view content);

}  // namespace velmora::page
