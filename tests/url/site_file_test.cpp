#include "url/site_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Where a URL leads on one line: "off" for another site, else "path -> candidates ?query
// #fragment".
std::string Facts(const SiteTarget& target) {
    if (!target.on_site) return "off";
    std::string out = "'" + target.path + "' ->";
    for (const std::string& candidate : target.candidates) out += " " + candidate;
    if (target.candidates.empty()) out += " nothing";
    if (target.query) out += " ?" + *target.query;
    if (target.fragment) out += " #" + *target.fragment;
    return out;
}

struct SiteFileCase {
    std::string url;
    std::string facts;
};

void PrintTo(const SiteFileCase& row, std::ostream* out) { *out << row.url; }

std::string FactsFor(std::string_view site_url, const SiteFileRules& rules, std::string_view url) {
    const std::optional<SiteFileMap> map = SiteFileMap::ForSite(site_url, rules);
    if (!map) return "no site";
    return Facts(map->Find(url));
}

class SiteAtRoot : public ::testing::TestWithParam<SiteFileCase> {};

TEST_P(SiteAtRoot, NamesTheFilesTheServerWouldSend) {
    EXPECT_EQ(FactsFor("https://example.com/", {}, GetParam().url), GetParam().facts);
}

const SiteFileCase kSiteAtRoot[] = {
    {"https://example.com/", "'' -> index.htm index.html"},
    {"https://example.com", "'' -> index.htm index.html"},
    {"https://example.com/a.htm", "'a.htm' -> a.htm a.htm/index.htm a.htm/index.html"},
    {"https://example.com/docs/", "'docs/' -> docs/index.htm docs/index.html"},
    {"https://example.com/docs/x/page.htm",
     "'docs/x/page.htm' -> docs/x/page.htm docs/x/page.htm/index.htm docs/x/page.htm/index.html"},
    // Hosts as the URL Standard compares them; userinfo does not change the server.
    {"HTTPS://EXAMPLE.COM:443/a.htm", "'a.htm' -> a.htm a.htm/index.htm a.htm/index.html"},
    {"https://user:pw@example.com/", "'' -> index.htm index.html"},
    {"https://example.com./", "off"},
    {"http://example.com/a.htm", "off"},
    {"https://example.com:8443/a.htm", "off"},
    {"https://other.example.com/a.htm", "off"},
    {"ftp://example.com/a.htm", "off"},
    {"mailto:someone@example.com", "off"},
    {"not a URL", "off"},
    // Names percent-decoded, letter case kept.
    {"https://example.com/%D1%81%D1%82%D1%80/", "'стр/' -> стр/index.htm стр/index.html"},
    {"https://example.com/a%20b/", "'a b/' -> a b/index.htm a b/index.html"},
    {"https://example.com/Docs/", "'Docs/' -> Docs/index.htm Docs/index.html"},
    {"https://example.com/%7euser/", "'~user/' -> ~user/index.htm ~user/index.html"},
    {"https://example.com/100%25/", "'100%/' -> 100%/index.htm 100%/index.html"},
    // Nothing outside the folder, nothing a separator or NUL could split.
    {"https://example.com/a%2Fb.htm", "'' -> nothing"},
    {"https://example.com/a%2fb/", "'' -> nothing"},
    {"https://example.com/a%5Cb.htm", "'' -> nothing"},
    {"https://example.com/a%00.htm", "'' -> nothing"},
    {"https://example.com/../../etc/", "'etc/' -> etc/index.htm etc/index.html"},
    {"https://example.com/a/%2e%2E/b/", "'b/' -> b/index.htm b/index.html"},
    {"https://example.com/a/./b/", "'a/b/' -> a/b/index.htm a/b/index.html"},
    {"https://example.com/a//b/", "'a/b/' -> a/b/index.htm a/b/index.html"},
    // The query and the fragment set apart.
    {"https://example.com/?q=%D1%8F&x#top", "'' -> index.htm index.html ?q=%D1%8F&x #top"},
    {"https://example.com/#%D1%8F", "'' -> index.htm index.html #я"},
    {"https://example.com/#", "'' -> index.htm index.html #"},
    {"https://example.com/?", "'' -> index.htm index.html ?"},
};
INSTANTIATE_TEST_SUITE_P(Urls, SiteAtRoot, ::testing::ValuesIn(kSiteAtRoot));

class SiteWithPath : public ::testing::TestWithParam<SiteFileCase> {};

TEST_P(SiteWithPath, MapsOnlyUrlsUnderThePath) {
    for (const char* site : {"https://example.com/docs/", "https://example.com/docs"}) {
        EXPECT_EQ(FactsFor(site, {}, GetParam().url), GetParam().facts) << site;
    }
}

const SiteFileCase kSiteWithPath[] = {
    {"https://example.com/docs/a/", "'a/' -> a/index.htm a/index.html"},
    {"https://example.com/docs/", "'' -> index.htm index.html"},
    {"https://example.com/docs", "'' -> index.htm index.html"},
    {"https://example.com/docs?x", "'' -> index.htm index.html ?x"},
    {"https://example.com/%64ocs/a/", "'a/' -> a/index.htm a/index.html"},
    {"https://example.com/docsx/a/", "off"},
    {"https://example.com/Docs/a/", "off"},
    {"https://example.com/a/", "off"},
    {"https://example.com/", "off"},
    {"https://example.com/docs/../a/", "off"},
};
INSTANTIATE_TEST_SUITE_P(Urls, SiteWithPath, ::testing::ValuesIn(kSiteWithPath));

struct RulesCase {
    std::string what;
    SiteFileRules rules;
    std::string url;
    std::string facts;
};

void PrintTo(const RulesCase& row, std::ostream* out) { *out << row.what; }

class SiteFileRulesTable : public ::testing::TestWithParam<RulesCase> {};

TEST_P(SiteFileRulesTable, TriesTheCandidatesInOrder) {
    EXPECT_EQ(FactsFor("https://example.com/", GetParam().rules, GetParam().url), GetParam().facts);
}

const SiteFileRules kClean{{"index.htm", "index.html"}, true, {"htm", "html"}};

const RulesCase kRules[] = {
    {"clean URL of a file", kClean, "https://example.com/a",
     "'a' -> a a.htm a.html a/index.htm a/index.html"},
    {"clean URL with its slash", kClean, "https://example.com/a/",
     "'a/' -> a/index.htm a/index.html a.htm a.html"},
    {"clean URLs below a folder", kClean, "https://example.com/d/a?x",
     "'d/a' -> d/a d/a.htm d/a.html d/a/index.htm d/a/index.html ?x"},
    {"no clean URL for the root", kClean, "https://example.com/", "'' -> index.htm index.html"},
    {"the given index names",
     {{"default.htm"}, false, {"htm"}},
     "https://example.com/d/",
     "'d/' -> d/default.htm"},
    {"no index names", {{}, false, {"htm"}}, "https://example.com/d/", "'d/' -> nothing"},
};
INSTANTIATE_TEST_SUITE_P(Rules, SiteFileRulesTable, ::testing::ValuesIn(kRules));

TEST(SiteFileMap, ComparesInternationalHostsAsTheUrlStandardDoes) {
    const std::optional<SiteFileMap> map = SiteFileMap::ForSite("https://пример.рф/", {});
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->Find("https://xn--e1afmkfd.xn--p1ai/a.htm").on_site);
    EXPECT_TRUE(map->Find("https://ПРИМЕР.РФ/a.htm").on_site);
    EXPECT_FALSE(map->Find("https://xn--e1afmkfd.com/a.htm").on_site);
}

TEST(SiteFileMap, ComparesIpv4HostsByNumber) {
    const std::optional<SiteFileMap> map = SiteFileMap::ForSite("http://127.0.0.1/", {});
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->Find("http://0x7f.1/a.htm").on_site);
    EXPECT_FALSE(map->Find("http://127.0.0.2/a.htm").on_site);
}

TEST(SiteFileMap, RefusesSiteUrlsThatAreNoWebAddress) {
    for (const char* site : {"", "example.com", "ftp://example.com/", "https://", "http://a b/"}) {
        EXPECT_FALSE(SiteFileMap::ForSite(site, {})) << site;
    }
}

TEST(SiteFileMap, LeavesTheSitesQueryAndFragmentOut) {
    const std::optional<SiteFileMap> map =
        SiteFileMap::ForSite("https://example.com/docs/?lang=ru#top", {});
    ASSERT_TRUE(map);
    EXPECT_EQ(Facts(map->Find("https://example.com/docs/a/")), "'a/' -> a/index.htm a/index.html");
}

#if defined(_WIN32)
// A drive, a stream or a device in a name would lead outside the folder or to no file.
TEST(SiteFileMap, RefusesNamesWindowsReadsAsOtherThanFiles) {
    const std::optional<SiteFileMap> map = SiteFileMap::ForSite("https://example.com/", {});
    ASSERT_TRUE(map);
    for (const char* url : {"https://example.com/c:/x.htm", "https://example.com/a.htm:s",
                            "https://example.com/con.htm", "https://example.com/a./"}) {
        EXPECT_EQ(Facts(map->Find(url)), "'' -> nothing") << url;
    }
}
#else
// Other systems hold these names as they are, and servers there send them.
TEST(SiteFileMap, KeepsNamesOnlyWindowsRefuses) {
    const std::optional<SiteFileMap> map = SiteFileMap::ForSite("https://example.com/", {});
    ASSERT_TRUE(map);
    EXPECT_EQ(Facts(map->Find("https://example.com/File:a.htm")),
              "'File:a.htm' -> File:a.htm File:a.htm/index.htm File:a.htm/index.html");
}
#endif

}  // namespace
}  // namespace velmora
