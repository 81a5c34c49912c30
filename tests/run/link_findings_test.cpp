#include "run/link_findings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

using page::LinkAttribute;
using page::LinkElement;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kSite = "https://example.org/";

// A link to `file` below the site, written as `href`, on `line`; the URL is the site's.
FoundLink To(std::string_view file, const std::string& href, std::uint32_t line,
             std::optional<std::string_view> fragment = std::nullopt) {
    static std::deque<std::string> urls;  // FoundLink views its texts; a deque never moves them
    urls.push_back(kSite + std::string(file));
    FoundLink link;
    link.href = href;
    link.url = urls.back();
    link.line = line;
    link.target = LinkTargetKind::kFile;
    link.file = file;
    link.fragment = fragment;
    return link;
}

// The findings as "kind page line href -> target" lines, in Visit's order.
std::vector<std::string> Lines(const LinkFindings& findings) {
    std::vector<std::string> lines;
    findings.Visit([&](const LinkFinding& f) {
        std::string line = std::string(FindingKindName(f.kind)) + " " + f.page;
        if (f.line != 0) line += ":" + std::to_string(f.line) + " " + f.href;
        if (!f.target.empty()) line += " -> " + f.target;
        if (f.kind == FindingKind::kLinkedNotListed)
            line += " (" + std::string(PageListingName(f.reason)) + ")";
        lines.push_back(line);
    });
    return lines;
}

const LinkFindings::AnchorsOf kNoReread = [](std::string_view) {
    ADD_FAILURE() << "no page should be read again";
    return std::optional<std::vector<std::string>>();
};

TEST(LinkFindings, BrokenLinksKeepTheLinkAndWhatItNames) {
    LinkFindings findings({"index.htm"});
    findings.AddPage("index.htm", PageListing::kListed);
    const std::string hrefs[] = {"gone.htm", "img/лого.png", "https://other.org/", "a.htm"};
    FoundLink broken = To("", hrefs[0], 3);
    broken.target = LinkTargetKind::kNoFile;
    broken.file = "gone.htm";
    broken.url = "https://example.org/gone.htm";
    findings.AddLink(broken);
    FoundLink image = To("", hrefs[1], 7);
    image.element = LinkElement::kImg;
    image.attribute = LinkAttribute::kSrc;
    image.target = LinkTargetKind::kNoFile;
    image.file = "img/лого.png";
    image.url = "https://example.org/img/%D0%BB%D0%BE%D0%B3%D0%BE.png";
    findings.AddLink(image);
    FoundLink external = To("", hrefs[2], 8);
    external.target = LinkTargetKind::kExternal;
    external.url = hrefs[2];
    findings.AddLink(external);
    findings.AddLink(To("a.htm", hrefs[3], 9));
    findings.AddPage("a.htm", PageListing::kListed);
    const LinkSummary summary = findings.Finish(kNoReread);
    EXPECT_EQ(summary.pages, 2);
    EXPECT_EQ(summary.links, 4);
    EXPECT_EQ(summary.external_links, 1);
    ASSERT_EQ(summary.broken_links.count, 2);
    ASSERT_EQ(summary.broken_links.first.size(), 2u);
    const LinkFinding& second = summary.broken_links.first[1];
    EXPECT_EQ(second.page, "index.htm");
    EXPECT_EQ(second.href, "img/лого.png");
    EXPECT_EQ(second.url, "https://example.org/img/%D0%BB%D0%BE%D0%B3%D0%BE.png");
    EXPECT_EQ(second.target, "img/лого.png");
    EXPECT_EQ(second.line, 7u);
    EXPECT_EQ(second.element, LinkElement::kImg);
    EXPECT_EQ(second.attribute, LinkAttribute::kSrc);
    EXPECT_THAT(Lines(findings),
                ElementsAre("broken_link index.htm:3 gone.htm -> gone.htm",
                            "broken_link index.htm:7 img/лого.png -> img/лого.png"));
}

// Who links to whom, in the walk's order: which pages are orphans, which are linked but left out.
TEST(LinkFindings, OrphansAndPagesLinkedButNotListed) {
    struct Page {
        const char* path;
        PageListing listing;
        std::vector<const char*> links;  // files it links to
    };
    struct Case {
        const char* name;
        std::vector<Page> pages;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"the root page is never an orphan; a page nothing links to is",
         {{"index.htm", PageListing::kListed, {}}, {"lost.htm", PageListing::kListed, {}}},
         {"orphan lost.htm"}},
        {"a link before the page is added counts, and one after it",
         {{"index.htm", PageListing::kListed, {"b/later.htm"}},
          {"a.htm", PageListing::kListed, {"index.htm"}},
          {"b/later.htm", PageListing::kListed, {"a.htm"}}},
         {}},
        {"a page's link to itself does not count",
         {{"index.htm", PageListing::kListed, {}},
          {"self.htm", PageListing::kListed, {"self.htm"}}},
         {"orphan self.htm"}},
        {"a link from a page left out counts",
         {{"index.htm", PageListing::kListed, {}},
          {"draft.htm", PageListing::kNoindex, {"kept.htm"}},
          {"kept.htm", PageListing::kListed, {}}},
         {}},
        {"pages left out but linked, linked before or after they come, with the reason",
         {{"index.htm", PageListing::kListed, {"old.htm", "404.htm"}},
          {"old.htm", PageListing::kCanonical, {}},
          {"x/hidden.htm", PageListing::kRobotsTxt, {}},
          {"404.htm", PageListing::kErrorPage, {"x/private.htm", "index.htm"}},
          {"x/private.htm", PageListing::kExcluded, {}}},
         {"linked_not_listed index.htm:1 -> old.htm (canonical)",
          "linked_not_listed index.htm:2 -> 404.htm (error_page)",
          "linked_not_listed 404.htm:1 -> x/private.htm (excluded)"}},
        {"only the first root candidate that is a page is the root",
         {{"index.html", PageListing::kListed, {}}, {"about.htm", PageListing::kListed, {}}},
         {"orphan about.htm"}},
        {"a root candidate that is no page does not stand for the next",
         {{"index.htm", PageListing::kListed, {}}, {"index.html", PageListing::kListed, {}}},
         {"orphan index.html"}},
    };
    for (const Case& c : cases) {
        LinkFindings findings({"index.htm", "index.html"});
        std::vector<std::string> hrefs;
        hrefs.reserve(64);
        for (const Page& page : c.pages) {
            findings.AddPage(page.path, page.listing);
            std::uint32_t line = 0;
            for (const char* file : page.links) {
                hrefs.push_back(std::string("/") + file);
                findings.AddLink(To(file, hrefs.back(), ++line));
            }
        }
        const LinkSummary summary = findings.Finish(kNoReread);
        std::vector<std::string> lines = Lines(findings);
        for (std::string& line : lines) {
            // The hrefs are "/" + the file: left out of the expected lines.
            const std::size_t at = line.find(" /");
            if (at != std::string::npos) line.erase(at, line.find(" ->") - at);
        }
        EXPECT_EQ(lines, c.expected) << c.name;
        EXPECT_EQ(summary.orphans.count + summary.linked_not_listed.count,
                  static_cast<long long>(c.expected.size()))
            << c.name;
    }
}

// Fragments are checked against the ids of the page they name, whenever that page comes.
TEST(LinkFindings, BrokenFragmentsWhereverTheirPageComes) {
    LinkFindings findings({"index.htm"});
    std::map<std::string, int, std::less<>> reads;
    const LinkFindings::AnchorsOf reread = [&](std::string_view path) {
        ++reads[std::string(path)];
        std::optional<std::vector<std::string>> anchors;
        if (path == "index.htm") anchors = std::vector<std::string>{"intro", "Часть-2"};
        return anchors;  // a.htm cannot be read again
    };
    const std::string href = "#";
    findings.AddPage("index.htm", PageListing::kListed);
    findings.AddLink(To("index.htm", href, 1, "intro"));    // its own, found
    findings.AddLink(To("index.htm", href, 2, "missing"));  // its own, broken
    findings.AddLink(To("index.htm", href, 3, ""));         // "#": the top
    findings.AddLink(To("index.htm", href, 4, "TOP"));      // the top too
    findings.AddLink(To("a.htm", href, 5, "later"));        // a page after it, found
    findings.AddLink(To("a.htm", href, 6, "Later"));        // ids are compared exactly
    findings.AddAnchors({"intro"});
    findings.AddPage("a.htm", PageListing::kListed);
    findings.AddAnchors({"later"});
    findings.AddLink(To("index.htm", href, 1, "Часть-2"));  // a page before it: read again
    findings.AddLink(To("index.htm", href, 2, "часть-2"));
    findings.AddLink(To("b.htm", href, 3, "x"));  // a page after it, which defines none
    FoundLink image = To("logo.svg", href, 4, "icon");
    image.page_file = false;
    findings.AddLink(image);
    findings.AddLink(To("never.htm", href, 5, "x"));  // never added as a page
    findings.AddPage("b.htm", PageListing::kListed);
    findings.AddLink(To("index.htm", href, 1, "nowhere"));
    findings.AddLink(To("a.htm", href, 2, "later"));  // read again, but unreadable
    const LinkSummary summary = findings.Finish(reread);
    EXPECT_THAT(Lines(findings), ElementsAre("broken_fragment index.htm:2 # -> index.htm",
                                             "broken_fragment index.htm:6 # -> a.htm",
                                             "broken_fragment a.htm:2 # -> index.htm",
                                             "broken_fragment a.htm:3 # -> b.htm",
                                             "broken_fragment b.htm:1 # -> index.htm"));
    EXPECT_EQ(summary.broken_fragments.count, 5);
    ASSERT_EQ(summary.broken_fragments.first.size(), 5u);
    EXPECT_EQ(summary.broken_fragments.first[1].fragment, "Later");
    EXPECT_EQ(summary.fragments_unchecked, 3);
    // Each page that fragments from later pages name is read again once.
    EXPECT_EQ(reads, (std::map<std::string, int, std::less<>>{{"a.htm", 1}, {"index.htm", 1}}));
}

TEST(LinkFindings, NamesTheFirstTenOfEachKindAndCountsThemAll) {
    LinkFindings findings({"index.htm"});
    std::vector<std::string> names;
    for (int i = 0; i < 25; ++i) names.push_back("page" + std::to_string(i) + ".htm");
    const std::string href = "gone.htm";
    for (const std::string& name : names) {
        findings.AddPage(name, PageListing::kListed);
        FoundLink broken = To("", href, 1);
        broken.target = LinkTargetKind::kNoFile;
        broken.file = href;
        findings.AddLink(broken);
    }
    const LinkSummary summary = findings.Finish(kNoReread);
    EXPECT_EQ(summary.broken_links.count, 25);
    EXPECT_EQ(summary.orphans.count, 25);
    ASSERT_EQ(summary.broken_links.first.size(), kNamedFindings);
    ASSERT_EQ(summary.orphans.first.size(), kNamedFindings);
    for (std::size_t i = 0; i < kNamedFindings; ++i) {
        EXPECT_EQ(summary.broken_links.first[i].page, names[i]);
        EXPECT_EQ(summary.orphans.first[i].page, names[i]);
    }
    EXPECT_EQ(Lines(findings).size(), 50u);
}

TEST(LinkFindings, LinksBeforeAnyPageAreIgnored) {
    LinkFindings findings({});
    const std::string href = "a.htm";
    findings.AddLink(To("a.htm", href, 1));
    findings.AddAnchors({"x"});
    const LinkSummary summary = findings.Finish(kNoReread);
    EXPECT_EQ(summary.links, 0);
    EXPECT_THAT(Lines(findings), IsEmpty());
}

// What the graph keeps grows with its pages, not with their links: `links` links a page, to
// the page after it (so each page is first linked before it comes), to earlier pages, to
// images and to other sites. Bytes are those the graph holds, never timings.
std::size_t GraphBytes(std::size_t pages, std::size_t links) {
    LinkFindings findings({"d0/p0.htm"});
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < pages; ++i) {
        paths.push_back("d" + std::to_string(i / 100) + "/p" + std::to_string(i) + ".htm");
    }
    std::string href;
    for (std::size_t i = 0; i < pages; ++i) {
        findings.AddPage(paths[i], PageListing::kListed);
        for (std::size_t k = 0; k < links; ++k) {
            FoundLink link;
            // Each href its own, as in pages that link by relative paths.
            href = "../" + std::to_string(i) + "/" + std::to_string(k) + ".htm";
            link.href = href;
            link.url = "https://example.org/x.htm";
            link.target = LinkTargetKind::kFile;
            switch (k % 4) {
                case 0:
                    link.file = paths[(i + 1 + k) % pages];
                    break;
                case 1:
                    link.file = paths[i > k ? i - k : 0];
                    break;
                case 2:
                    link.file = "img/logo.png";
                    link.page_file = false;
                    break;
                default:
                    link.target = LinkTargetKind::kExternal;
            }
            findings.AddLink(link);
        }
    }
    findings.Finish(kNoReread);
    return findings.bytes();
}

TEST(LinkFindings, KeepsAFewHundredBytesAPageWhateverItsLinks) {
    constexpr std::size_t kPages = 20'000;
    const std::size_t few = GraphBytes(kPages, 5);
    const std::size_t many = GraphBytes(kPages, 50);
    // 64 MiB for 100,000 pages and their other files leaves about 600 bytes a page.
    EXPECT_LT(many / kPages, 400u);
    EXPECT_LT(many, few + few / 4);
}

}  // namespace
}  // namespace velmora
