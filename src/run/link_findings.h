#pragma once

// What the pages of a site say about each other: links that lead nowhere, fragments no page
// defines, pages nothing links to, and pages left out of the list that others link to. Fed page
// by page in the walk's order, asked at the end; the graph is kept compact (see the memory note
// at LinkFindings).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "page/page_links.h"
#include "run/string_pool.h"

namespace velmora {

// Whether a page read for its links is in the list, or why it was left out.
enum class PageListing : std::uint8_t {
    kListed,
    kExcluded,   // the exclusion list
    kNoindex,    // its robots meta
    kCanonical,  // its canonical names another page
    kRefresh,    // it refreshes to another page
    kRobotsTxt,  // the site's robots.txt disallows it
    kErrorPage,  // the site's 404 page
};

// What a link's resolved URL leads to.
enum class LinkTargetKind : std::uint8_t {
    kFile,      // a file below the folder (SiteTarget's first candidate that is a regular file)
    kNoFile,    // on the site, but no file is there
    kExternal,  // another site: counted, never fetched
};

// One link of the page being added, as the caller found and resolved it.
struct FoundLink {
    page::LinkElement element = page::LinkElement::kA;
    page::LinkAttribute attribute = page::LinkAttribute::kHref;
    std::string_view href;   // as written (PageLink::url)
    std::string_view url;    // resolved, without its fragment (ResolveUrl)
    std::uint32_t line = 1;  // PageLink::line
    LinkTargetKind target = LinkTargetKind::kExternal;
    // kFile: the file's path below the folder, "/" between names; kNoFile: what the URL names
    // (SiteTarget::path).
    std::string_view file;
    std::optional<std::string_view> fragment;  // SiteTarget::fragment, percent-decoded
    // kFile: whether the file has a page extension. Only such files can be pages the graph
    // knows (orphans, pages left out, fragments checked); others are neither kept nor checked.
    bool page_file = true;
};

enum class FindingKind : std::uint8_t {
    kBrokenLink,       // a site URL that names no file
    kBrokenFragment,   // a fragment the target page does not define
    kOrphan,           // a listed page no other page links to
    kLinkedNotListed,  // a page left out of the list that another page links to
};

// One finding, as reports print it.
struct LinkFinding {
    FindingKind kind = FindingKind::kBrokenLink;
    // The page that links (paths below the folder); for an orphan the orphan itself.
    std::string page;
    // The link; for an orphan none (href and url empty, line 0). For a page linked but not
    // listed, the first link to it from another page.
    page::LinkElement element = page::LinkElement::kA;
    page::LinkAttribute attribute = page::LinkAttribute::kHref;
    std::string href;
    std::string url;
    std::optional<std::string> fragment;
    std::uint32_t line = 0;
    // The file the link leads to: a broken link's the path its URL names, a broken fragment's
    // the page without the fragment, a page linked but not listed the page itself; an orphan's
    // empty.
    std::string target;
    PageListing reason = PageListing::kListed;  // kLinkedNotListed: why it was left out
};

// The findings of one kind: how many, and the first of them in the walk's order.
struct FindingsOfKind {
    long long count = 0;
    std::vector<LinkFinding> first;
};

// How many findings of each kind a summary names; the rest are counted.
inline constexpr std::size_t kNamedFindings = 10;

struct LinkSummary {
    FindingsOfKind broken_links, broken_fragments, orphans, linked_not_listed;
    long long pages = 0;           // pages added
    long long links = 0;           // links added
    long long external_links = 0;  // links to other sites, counted only
    // Fragments that could not be checked: their target is no page that was read, or reading it
    // again failed.
    long long fragments_unchecked = 0;
};

// The link graph of one run. Memory: a page, or a page file links name, costs its path once (in
// a StringPool: its bytes, 4 bytes of start, 8 to 16 of hash table) and 5 bytes (its listing and
// its first link from another page); the first link to a page not yet known to be listed costs
// a 28-byte record and its href and URL once. Any other link costs nothing kept: links to listed
// pages added before, to files that are no pages, to other sites. A link with a fragment to
// another page keeps a record, its href, URL and fragment until its check. Broken links and
// fragments are kept whole, for the full report. About 100,000 pages and 300,000 files with 50
// links a page take a few tens of bytes a file and a few hundred a page: far under 64 MiB.
//
// Fragments: the ids of the page being added (AddAnchors) check the links of that page to
// itself, and the links of pages added before it that wait for it; only a fragment link to a
// page added earlier waits for Finish, which asks `anchors_of` to read that page again, once
// for all its fragments. Keeping every page's ids instead would cost memory for every page,
// while only the pages that later pages name with a fragment are read twice.
class LinkFindings {
  public:
    // The ids the page at a path below the folder defines, read again at Finish
    // (page::ReadPageAnchors on the folder's path joined with it); nullopt when it cannot be read.
    using AnchorsOf = std::function<std::optional<std::vector<std::string>>(std::string_view)>;

    // `root_candidates`: the files the site's own URL names, in order (SiteTarget::candidates):
    // the first that is added as a page is the site's root page, never an orphan.
    explicit LinkFindings(std::vector<std::string> root_candidates);

    // Starts the page `path` (below the folder, "/" between names); the links and ids that
    // follow are its. A path added again only takes the new listing.
    void AddPage(std::string_view path, PageListing listing);
    // A link of the page last added; ignored before any page.
    void AddLink(const FoundLink& link);
    // The ids and <a name>s the page last added defines (PageLinks::anchors); called once or
    // more, before or after its links.
    void AddAnchors(const std::vector<std::string>& anchors);

    // Checks what waits, finds orphans and pages linked but not listed. Call once.
    LinkSummary Finish(const AnchorsOf& anchors_of);

    // After Finish: every finding, kind by kind (broken links, broken fragments, orphans,
    // linked-not-listed), each kind in the walk's order.
    void Visit(const std::function<void(const LinkFinding&)>& visit) const;

    // What the graph holds on the heap, for the memory bound's test.
    std::size_t bytes() const;

  private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;
    static constexpr std::uint32_t kLinkedKnown = 0xFFFFFFFE;  // linked; no record kept

    // A link kept: a finding, one waiting for its check, or the first link to a file.
    struct Record {
        std::uint32_t from = 0;    // a path id
        std::uint32_t target = 0;  // kNoFile: a text id; else a path id
        std::uint32_t href = 0, url = 0;
        std::uint32_t fragment = kNone;  // a text id
        std::uint32_t line = 0;
        page::LinkElement element = page::LinkElement::kA;
        page::LinkAttribute attribute = page::LinkAttribute::kHref;
    };

    Record MakeRecord(const FoundLink& link, std::uint32_t target, bool with_fragment);
    void NoteLinked(std::uint32_t target, const FoundLink& link);
    void ClosePage();
    bool Defines(const std::vector<std::string>& sorted, std::string_view fragment) const;
    void CheckFragment(const Record& record, const std::vector<std::string>& sorted_anchors);
    LinkFinding Describe(FindingKind kind, const Record& record) const;
    LinkFinding DescribePage(FindingKind kind, std::uint32_t page) const;
    void Tally(FindingsOfKind& tally, FindingKind kind, const Record& record) const;
    std::uint32_t RootPage() const;

    std::vector<std::string> root_candidates_;
    StringPool paths_;  // pages and the files links lead to
    StringPool texts_;  // hrefs, URLs, fragments and what broken links name
    // Per path id: whether it was added as a page, and its listing; its first link from another
    // page (an index in first_links_, kLinkedKnown or kNone).
    static constexpr std::uint8_t kNotAPage = 0xFF;
    std::vector<std::uint8_t> listing_;
    std::vector<std::uint32_t> first_link_;
    std::vector<Record> first_links_;
    std::vector<std::uint32_t> walk_;  // page ids in the order added
    std::uint32_t current_ = kNone;
    std::vector<std::string> anchors_;   // the current page's
    std::vector<Record> own_fragments_;  // the current page's links to itself with a fragment
    std::unordered_map<std::uint32_t, std::vector<Record>> waiting_;  // for pages not yet added
    std::vector<Record> recheck_;  // for pages added before: read again at Finish
    std::vector<Record> broken_links_, broken_fragments_;
    std::vector<std::uint32_t> orphans_, not_listed_;  // path ids, after Finish
    LinkSummary summary_;
};

std::string_view PageListingName(PageListing listing);  // "noindex", "robots_txt", ...
std::string_view FindingKindName(FindingKind kind);     // "broken_link", ...

}  // namespace velmora
