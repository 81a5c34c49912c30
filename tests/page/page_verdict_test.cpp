#include "page/page_verdict.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velmora::page {
namespace {

// A page "docs/index.htm" of https://site.ru/, listed with its folder's URL (as with --index).
constexpr PageUrls kIndexPage{.listed = "https://site.ru/docs/",
                              .file = "https://site.ru/docs/index.htm",
                              .folder = "https://site.ru/docs/",
                              .full_file = {}};
// A page "docs/about.htm", listed with its own URL.
constexpr PageUrls kAboutPage{.listed = "https://site.ru/docs/about.htm",
                              .file = "https://site.ru/docs/about.htm",
                              .folder = "https://site.ru/docs/",
                              .full_file = {}};
// The same page listed with its clean URL (--clean-urls).
constexpr PageUrls kCleanPage{.listed = "https://site.ru/docs/about",
                              .file = "https://site.ru/docs/about",
                              .folder = "https://site.ru/docs/",
                              .full_file = "https://site.ru/docs/about.htm"};

struct VerdictCase {
    const char* what;
    PageHead head;
    PageUrls urls;
    PageReason reason;
    OwnUrl write = OwnUrl::kListed;
};

std::ostream& operator<<(std::ostream& out, const VerdictCase& c) { return out << c.what; }

PageHead Robots(const char* name, const char* content) {
    PageHead head;
    head.metas.push_back({name, content});
    return head;
}

PageHead Canonical(std::vector<std::string> hrefs, std::optional<std::string> base = {}) {
    PageHead head;
    head.canonicals = std::move(hrefs);
    head.base_href = std::move(base);
    return head;
}

PageHead Refresh(const char* content) {
    PageHead head;
    head.refreshes.push_back(content);
    return head;
}

class VerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, JudgesThePageByItsHead) {
    const VerdictCase& c = GetParam();
    const PageVerdict verdict = JudgeHead(c.head, c.urls, false);
    EXPECT_EQ(verdict.reason, c.reason);
    if (c.reason == PageReason::kListed) {
        EXPECT_EQ(verdict.write, c.write);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Heads, VerdictTest,
    ::testing::Values(
        VerdictCase{"empty head", {}, kAboutPage, PageReason::kListed},
        VerdictCase{"noindex", Robots("robots", "noindex"), kAboutPage, PageReason::kNoindex},
        VerdictCase{"none", Robots("robots", "NONE"), kAboutPage, PageReason::kNoindex},
        VerdictCase{"noindex among tokens, spaces trimmed", Robots("robots", "follow , NoIndex "),
                    kAboutPage, PageReason::kNoindex},
        VerdictCase{"index, follow", Robots("robots", "index, follow"), kAboutPage,
                    PageReason::kListed},
        VerdictCase{"noimageindex is not noindex", Robots("robots", "noimageindex, nosnippet"),
                    kAboutPage, PageReason::kListed},
        VerdictCase{"noindex in one word with another", Robots("robots", "noindex-later"),
                    kAboutPage, PageReason::kListed},
        VerdictCase{"one engine's noindex is its own", Robots("googlebot", "noindex"), kAboutPage,
                    PageReason::kListed},
        VerdictCase{"other meta names", Robots("description", "noindex"), kAboutPage,
                    PageReason::kListed},
        VerdictCase{"canonical is the page itself", Canonical({"about.htm"}), kAboutPage,
                    PageReason::kListed},
        VerdictCase{"canonical absolute, host in capitals, default port",
                    Canonical({"HTTPS://Site.RU:443/docs/about.htm#top"}), kAboutPage,
                    PageReason::kListed},
        VerdictCase{"canonical is the page's URL as listed",
                    Canonical({"https://site.ru/docs/about.htm"}), kAboutPage, PageReason::kListed},
        VerdictCase{"canonical names another page", Canonical({"/docs/other.htm"}), kAboutPage,
                    PageReason::kCanonical},
        VerdictCase{"the page's name in other letters names another page", Canonical({"About.htm"}),
                    kAboutPage, PageReason::kCanonical},
        VerdictCase{"the end of the page's name names another page", Canonical({"bout.htm"}),
                    kAboutPage, PageReason::kCanonical},
        VerdictCase{"the page's name with a fragment", Canonical({"about.htm#top"}), kAboutPage,
                    PageReason::kListed},
        VerdictCase{"canonical on another site",
                    Canonical({"https://mirror.example/docs/about.htm"}), kAboutPage,
                    PageReason::kCanonical},
        VerdictCase{"canonical over http, the list over https",
                    Canonical({"http://site.ru/docs/about.htm"}), kAboutPage,
                    PageReason::kCanonical},
        VerdictCase{"an index page's canonical is its folder", Canonical({"./"}), kIndexPage,
                    PageReason::kListed, OwnUrl::kListed},
        VerdictCase{"a page listed by file, canonical its folder", Canonical({"/docs/"}),
                    PageUrls{.listed = kIndexPage.file,
                             .file = kIndexPage.file,
                             .folder = kIndexPage.folder,
                             .full_file = {}},
                    PageReason::kListed, OwnUrl::kFolder},
        VerdictCase{"a page listed by folder, canonical its file", Canonical({"index.htm"}),
                    kIndexPage, PageReason::kListed, OwnUrl::kFile},
        VerdictCase{"canonicals that agree", Canonical({"about.htm", "/docs/about.htm"}),
                    kAboutPage, PageReason::kListed},
        VerdictCase{"canonicals that disagree count as none", Canonical({"/a.htm", "/b.htm"}),
                    kAboutPage, PageReason::kListed},
        VerdictCase{"canonical resolved against base",
                    Canonical({"about.htm"}, "https://site.ru/other/"), kAboutPage,
                    PageReason::kCanonical},
        VerdictCase{"relative base", Canonical({"about.htm"}, "../docs/"), kAboutPage,
                    PageReason::kListed},
        VerdictCase{"percent-escapes compared by their bytes",
                    Canonical({"https://site.ru/%64ocs/about.htm"}), kAboutPage,
                    PageReason::kListed},
        VerdictCase{"a canonical that is no web address is passed over",
                    Canonical({"mailto:me@site.ru"}), kAboutPage, PageReason::kListed},
        VerdictCase{"refresh to another page", Refresh("0; url=/new.htm"), kAboutPage,
                    PageReason::kRefresh},
        VerdictCase{"refresh without a URL only reloads", Refresh("30"), kAboutPage,
                    PageReason::kListed},
        VerdictCase{"refresh to the page itself", Refresh("60;URL='about.htm'"), kAboutPage,
                    PageReason::kListed},
        VerdictCase{"refresh that does not parse", Refresh("soon; url=/x.htm"), kAboutPage,
                    PageReason::kListed}));

// With clean URLs a page has one more URL of its own: its file's, extension and all.
PageHead CanonicalAndRefresh(const char* href, const char* refresh) {
    PageHead head = Canonical({href});
    head.refreshes.push_back(refresh);
    return head;
}

INSTANTIATE_TEST_SUITE_P(
    CleanUrls, VerdictTest,
    ::testing::Values(VerdictCase{"canonical names the file by its name", Canonical({"about.htm"}),
                                  kCleanPage, PageReason::kListed, OwnUrl::kFullFile},
                      VerdictCase{"canonical names the file's absolute URL",
                                  Canonical({"https://site.ru/docs/about.htm"}), kCleanPage,
                                  PageReason::kListed, OwnUrl::kFullFile},
                      VerdictCase{"canonical names the file's URL, resolved",
                                  Canonical({"./about.htm"}), kCleanPage, PageReason::kListed,
                                  OwnUrl::kFullFile},
                      VerdictCase{"canonical names the clean URL", Canonical({"about"}), kCleanPage,
                                  PageReason::kListed, OwnUrl::kListed},
                      VerdictCase{"canonical names the folder", Canonical({"./"}), kCleanPage,
                                  PageReason::kListed, OwnUrl::kFolder},
                      VerdictCase{"canonicals naming the file and the clean URL disagree",
                                  Canonical({"about.htm", "about"}), kCleanPage,
                                  PageReason::kListed, OwnUrl::kListed},
                      VerdictCase{"canonical names another extension", Canonical({"about.html"}),
                                  kCleanPage, PageReason::kCanonical},
                      VerdictCase{"refresh to the file's URL only reloads",
                                  CanonicalAndRefresh("about.htm", "0; url=about.htm"), kCleanPage,
                                  PageReason::kListed, OwnUrl::kFullFile},
                      VerdictCase{"refresh to the clean URL only reloads",
                                  Refresh("5; url=/docs/about"), kCleanPage, PageReason::kListed},
                      VerdictCase{"refresh to another extension", Refresh("0; url=about.html"),
                                  kCleanPage, PageReason::kRefresh},
                      VerdictCase{"refresh to the folder is another page", Refresh("0; url=./"),
                                  kCleanPage, PageReason::kRefresh},
                      VerdictCase{"without clean URLs the file has no second URL",
                                  Canonical({"about"}), kAboutPage, PageReason::kCanonical}));

TEST(VerdictTest, NonAsciiCanonicalReadInTheHeadsCharset) {
    // "страница.htm" in windows-1251, on a page whose list URL keeps its letters.
    PageHead head = Canonical({"\xF1\xF2\xF0\xE0\xED\xE8\xF6\xE0.htm"});
    head.charset = "windows-1251";
    const PageUrls urls{.listed = "https://site.ru/страница.htm",
                        .file = "https://site.ru/страница.htm",
                        .folder = "https://site.ru/",
                        .full_file = {}};
    EXPECT_EQ(JudgeHead(head, urls, false).reason, PageReason::kListed);
    head.charset = "koi8-r";  // the same bytes are other letters there
    EXPECT_EQ(JudgeHead(head, urls, false).reason, PageReason::kCanonical);
}

TEST(VerdictTest, CanonicalWithoutDeclaredCharsetReadAsWindows1252UnlessUtf8) {
    // "café.htm": é is E9 in windows-1252, C3 A9 in UTF-8; 0x80 is the euro sign.
    const PageUrls cafe{.listed = "https://site.ru/café.htm",
                        .file = "https://site.ru/café.htm",
                        .folder = "https://site.ru/",
                        .full_file = {}};
    const PageUrls euro{.listed = "https://site.ru/€.htm",
                        .file = "https://site.ru/€.htm",
                        .folder = "https://site.ru/",
                        .full_file = {}};
    const struct {
        const char* what;
        const char* href;
        const char* charset;
        const PageUrls& urls;
        PageReason reason;
    } cases[] = {
        {"windows-1252 bytes, no charset", "caf\xE9.htm", "", cafe, PageReason::kListed},
        {"windows-1252's own letters, no charset", "\x80.htm", "", euro, PageReason::kListed},
        {"UTF-8 bytes, no charset", "caf\xC3\xA9.htm", "", cafe, PageReason::kListed},
        {"an unknown charset is none", "caf\xE9.htm", "no-such-charset", cafe, PageReason::kListed},
        {"declared UTF-8 is not guessed over", "caf\xE9.htm", "utf-8", cafe,
         PageReason::kCanonical},
        {"declared windows-1251 reads other letters", "caf\xE9.htm", "windows-1251", cafe,
         PageReason::kCanonical},
    };
    for (const auto& c : cases) {
        PageHead head = Canonical({c.href});
        head.charset = c.charset;
        EXPECT_EQ(JudgeHead(head, c.urls, false).reason, c.reason) << c.what;
        head.canonicals = {std::string("https://site.ru/") + c.href};
        EXPECT_EQ(JudgeHead(head, c.urls, false).reason, c.reason) << c.what << ", absolute";
    }
}

TEST(VerdictTest, EachLanguageOnceTheFirstLinkOfIt) {
    PageHead head;
    head.alternates.push_back({"en", "/en/"});
    for (int i = 0; i < 5000; ++i) head.alternates.push_back({"en", "/en/"});
    head.alternates.push_back({"EN", "/english/"});   // the same language, another URL
    head.alternates.push_back({"de", "mailto:x@y"});  // no web address: a later one may be
    head.alternates.push_back({"de", "/de/"});
    head.alternates.push_back({"de", "/deutsch/"});
    const PageVerdict verdict = JudgeHead(head, kAboutPage, true);
    ASSERT_EQ(verdict.alternates.size(), 2u);
    EXPECT_EQ(verdict.alternates[0].hreflang, "en");
    EXPECT_EQ(verdict.alternates[0].href, "https://site.ru/en/");
    EXPECT_EQ(verdict.alternates[1].hreflang, "de");
    EXPECT_EQ(verdict.alternates[1].href, "https://site.ru/de/");
}

TEST(VerdictTest, AlternatesResolvedWhenAsked) {
    PageHead head;
    head.alternates = {{"en", "/en/about.htm"},
                       {" x-default ", "https://site.ru/"},
                       {"", "/nolang.htm"},
                       {"de", "mailto:x@y"}};
    const PageVerdict verdict = JudgeHead(head, kAboutPage, true);
    ASSERT_EQ(verdict.alternates.size(), 2u);
    EXPECT_EQ(verdict.alternates[0].hreflang, "en");
    EXPECT_EQ(verdict.alternates[0].href, "https://site.ru/en/about.htm");
    EXPECT_EQ(verdict.alternates[1].hreflang, "x-default");
    EXPECT_EQ(verdict.alternates[1].href, "https://site.ru/");
    EXPECT_TRUE(JudgeHead(head, kAboutPage, false).alternates.empty());
}

TEST(RefreshUrlTest, ReadsTheUrlAsTheStandardDoes) {
    const struct {
        const char* content;
        std::optional<std::string> url;
    } cases[] = {
        {"5; url=/next.htm", "/next.htm"},
        {"0;URL=http://x.ru/", "http://x.ru/"},
        {"  3 , url = 'a b.htm' tail", "a b.htm"},
        {"0; \"q.htm\"", "q.htm"},
        {"1.5; url=/x", "/x"},
        {"0;/direct.htm", "/direct.htm"},
        {"10", std::nullopt},
        {"10;", std::nullopt},
        {"; url=/x", std::nullopt},
        {"abc; url=/x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RefreshUrl(c.content), c.url) << c.content;
    }
}

}  // namespace
}  // namespace velmora::page
