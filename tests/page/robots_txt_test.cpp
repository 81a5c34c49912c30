#include "page/robots_txt.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace velmora::page {
namespace {

// One rule for every agent, and whether it matches a path (Google's documented examples, then
// the wildcard and anchor edge cases).
struct PatternCase {
    std::string pattern;
    std::string path;
    bool matches = false;
};

void PrintTo(const PatternCase& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.pattern) << " vs " << ::testing::PrintToString(row.path);
}

const PatternCase kPatternCases[] = {
    {"/", "/", true},
    {"/", "/any/page.html", true},
    {"/*", "/", true},
    {"/*", "/any/page.html", true},
    {"/$", "/", true},
    {"/$", "/page.html", false},
    {"/fish", "/fish", true},
    {"/fish", "/fish.html", true},
    {"/fish", "/fish/salmon.html", true},
    {"/fish", "/fishheads/yummy.html", true},
    {"/fish", "/fish.php?id=anything", true},
    {"/fish", "/Fish.asp", false},
    {"/fish", "/catfish", false},
    {"/fish", "/?id=fish", false},
    {"/fish", "/desert/fish", false},
    {"/fish*", "/fish", true},
    {"/fish*", "/fishheads", true},
    {"/fish*", "/fish/salmon.html", true},
    {"/fish*", "/Fish.asp", false},
    {"/fish*", "/catfish", false},
    {"/fish/", "/fish/", true},
    {"/fish/", "/fish/?id=anything", true},
    {"/fish/", "/fish/salmon.htm", true},
    {"/fish/", "/fish", false},
    {"/fish/", "/fish.html", false},
    {"/fish/", "/animals/fish/", false},
    {"/fish/", "/Fish/Salmon.asp", false},
    {"/*.php", "/index.php", true},
    {"/*.php", "/folder/filename.php?parameters", true},
    {"/*.php", "/folder/any.php.file.html", true},
    {"/*.php", "/filename.php/", true},
    {"/*.php", "/", false},
    {"/*.php", "/windows.PHP", false},
    {"/*.php$", "/filename.php", true},
    {"/*.php$", "/folder/filename.php", true},
    {"/*.php$", "/filename.php?parameters", false},
    {"/*.php$", "/filename.php/", false},
    {"/*.php$", "/filename.php5", false},
    {"/*.php$", "/windows.PHP", false},
    {"/fish*.php", "/fish.php", true},
    {"/fish*.php", "/fishheads/catfish.php?parameters", true},
    {"/fish*.php", "/Fish.PHP", false},
    // RFC 9309's "*" in the middle and "$" at the end.
    {"/this/*/exactly", "/this/a/b/exactly", true},
    {"/this/*/exactly", "/this/exactly", false},
    {"/this/path/exactly$", "/this/path/exactly", true},
    {"/this/path/exactly$", "/this/path/exactly/", false},
    {"*.gif$", "/images/a.gif", true},
    {"*.gif$", "/images/a.gif.html", false},
    // A part between stars is found leftmost, and the anchored tail may reuse nothing before it.
    {"/*a*ab$", "/xaab", true},
    {"/*ab*ab$", "/ab", false},
    {"/*ab*ab$", "/abab", true},
    {"/a*$", "/a", true},
    {"/a**b", "/ab", true},
    {"/*$", "/anything?at=all", true},
    // "$" anywhere but at the end is a character.
    {"/a$b", "/a$b", true},
    {"/a$b", "/a", false},
    {"/a$", "/a$", false},
    // Matching is byte for byte: no case folding.
    {"/Page", "/page", false},
};

class RobotsPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(RobotsPatternTest, DisallowMatchesAsDocumented) {
    const RobotsTxt robots = RobotsTxt::Parse("User-agent: *\nDisallow: " + GetParam().pattern);
    EXPECT_EQ(robots.Allows(GetParam().path), !GetParam().matches);
}

TEST_P(RobotsPatternTest, AllowMatchesTheSameWay) {
    // Every path disallowed but where the Allow matches: it is at least as long as "/".
    const RobotsTxt robots =
        RobotsTxt::Parse("User-agent: *\nDisallow: /\nAllow: " + GetParam().pattern);
    EXPECT_EQ(robots.Allows(GetParam().path), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Patterns, RobotsPatternTest, ::testing::ValuesIn(kPatternCases));

// Whole files and a path each.
struct FileCase {
    std::string robots;
    std::string path;
    bool allowed = false;
};

void PrintTo(const FileCase& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.robots) << " for " << ::testing::PrintToString(row.path);
}

// RFC 9309's example file, with its first group for every agent.
constexpr char kRfcExample[] =
    "User-Agent: *\n"
    "Disallow: *.gif$\n"
    "Disallow: /example/\n"
    "Allow: /publications/\n"
    "\n"
    "User-Agent: foobot\n"
    "Disallow:/\n"
    "Allow:/example/page.html\n"
    "Allow:/example/allowed.gif\n"
    "\n"
    "User-Agent: barbot\n"
    "User-Agent: bazbot\n"
    "Disallow: /example/page.html\n"
    "\n"
    "User-Agent: quxbot\n"
    "\n"
    "EOF\n";

// RFC 9309's longest-match example.
constexpr char kLongestMatch[] =
    "User-Agent: *\n"
    "Allow: /example/page/\n"
    "Disallow: /example/page/disallowed.gif\n";

constexpr char kRootOnly[] =
    "User-agent: *\n"
    "Allow: /$\n"
    "Disallow: /\n";

constexpr char kFishOnly[] =
    "user-agent: *\n"
    "disallow: /\n"
    "allow: /fish*\n";

constexpr char kStrangerGroups[] =
    "User-agent: Googlebot\n"
    "Disallow: /\n"
    "\n"
    "User-agent: *\n"
    "Disallow: /private/\n"
    "\n"
    "User-agent: bingbot\n"
    "User-agent: *\n"
    "Disallow: /drafts/\n"
    "\n"
    "User-agent: otherbot\n"
    "Allow: /private/open/\n"
    "Disallow: /everything-else/\n";

constexpr char kAgentRunAfterRule[] =
    "User-agent: *\n"
    "Disallow: /a/\n"
    "User-agent: somebot\n"
    "Disallow: /b/\n"
    "Sitemap: https://example.com/sitemap.xml\n"
    "User-agent: *\n"
    "Crawl-delay: 5\n"
    "User-agent: anotherbot\n"
    "Disallow: /c/\n";

constexpr char kPercentEncoded[] =
    "User-agent: *\n"
    "Disallow: /страница\n"
    "Disallow: /%d0%bf%d1%80%d0%be\n"
    "Disallow: /%62az\n"
    "Disallow: /with space\n"
    "Disallow: /50%off\n"
    "Disallow: /a%2Fb\n";

const FileCase kFileCases[] = {
    {kRfcExample, "/", true},
    {kRfcExample, "/images/photo.gif", false},
    {kRfcExample, "/example/page.html", false},
    {kRfcExample, "/example/allowed.gif", false},
    {kRfcExample, "/publications/", true},
    // The longer Allow beats "*.gif$".
    {kRfcExample, "/publications/cover.gif", true},
    {kRfcExample, "/publications/cover.gif.html", true},
    {kLongestMatch, "/example/page/", true},
    {kLongestMatch, "/example/page/other.gif", true},
    {kLongestMatch, "/example/page/disallowed.gif", false},
    {kRootOnly, "/", true},
    {kRootOnly, "/page.htm", false},
    {kFishOnly, "/fish", true},
    {kFishOnly, "/fishing/rods.html", true},
    {kFishOnly, "/catfish", false},
    // Equal lengths: Allow wins, wherever it stands.
    {"User-agent: *\nAllow: /folder\nDisallow: /folder\n", "/folder/page", true},
    {"User-agent: *\nDisallow: /folder\nAllow: /folder\n", "/folder/page", true},
    {"User-agent: *\nAllow: /page\nDisallow: /*.ph\n", "/page.php", true},
    // Otherwise the longer rule, counted in octets with its "*" and "$".
    {"User-agent: *\nAllow: /p\nDisallow: /\n", "/page", true},
    {"User-agent: *\nAllow: /page\nDisallow: /*.htm\n", "/page.htm", false},
    {"User-agent: *\nAllow: /page\nDisallow: /pag*\n", "/page", true},
    {"User-agent: *\nAllow: /page\nDisallow: /page*\n", "/page", false},
    // Only the groups for "*" count, all of them together; an agent's own group is not ours.
    {kStrangerGroups, "/", true},
    {kStrangerGroups, "/private/x.html", false},
    {kStrangerGroups, "/drafts/x.html", false},
    {kStrangerGroups, "/private/open/x.html", false},
    {kStrangerGroups, "/everything-else/x.html", true},
    // A user-agent line after a rule starts a new group; other keys neither start nor end one.
    {kAgentRunAfterRule, "/a/x", false},
    {kAgentRunAfterRule, "/b/x", true},
    {kAgentRunAfterRule, "/c/x", false},
    {"User-agent: somebot\nUser-agent: *\nDisallow: /x\n", "/x", false},
    {"User-agent: *\nUser-agent: somebot\nDisallow: /x\n", "/x", false},
    // Keys and the agent in any case, blanks anywhere around them, "*" with a comment.
    {"USER-AGENT:*\nDISALLOW:/x\n", "/x", false},
    {"uSeR-aGeNt \t:  *  \n  dIsAlLoW\t: /x \t\n", "/x", false},
    {"User-agent: * # everyone\nDisallow: /x # not this\n", "/x", false},
    {"User-agent: * (all of you)\nDisallow: /x\n", "/x", false},
    {"User-agent: *bot\nDisallow: /x\n", "/x", true},
    {"User-agent: googlebot\nDisallow: /x\n", "/x", true},
    // No rules, no group, or rules before any user-agent line.
    {"", "/x", true},
    {"Disallow: /\n", "/x", true},
    {"Disallow: /\nUser-agent: *\nAllow: /y\n", "/x", true},
    {"User-agent: *\n", "/x", true},
    // An empty Disallow allows all, even beside another group's rules.
    {"User-agent: *\nDisallow:\n", "/x", true},
    {"User-agent: *\nDisallow: \nUser-agent: bot\nDisallow: /\n", "/x", true},
    {"User-agent: *\nDisallow: # nothing\n", "/x", true},
    // Lines that do not parse are skipped; the lines around them still count.
    {"User-agent: *\nDisallow /x\nDisallow: /y\n", "/x", true},
    {"User-agent: *\nDisallow /x\nDisallow: /y\n", "/y", false},
    {"User-agent: *\n: /x\nnonsense\n\x01\xFF\xFE:\nDisallow: /y\n", "/y", false},
    {"<html><body>Not found</body></html>\n", "/x", true},
    {"User-agent: *\nDisalow: /x\n", "/x", true},
    // Line ends: LF, CR LF, CR alone.
    {"User-agent: *\r\nDisallow: /x\r\n", "/x", false},
    {"User-agent: *\rDisallow: /x\rDisallow: /y", "/y", false},
    {"User-agent: *\r\n\r\nDisallow: /x", "/x", false},
    // A byte-order mark before the first key.
    {"\xEF\xBB\xBFUser-agent: *\nDisallow: /x\n", "/x", false},
    // A rule without its leading "/".
    {"User-agent: *\nDisallow: private\n", "/private/x.html", false},
    {"User-agent: *\nDisallow: private\n", "/public/private", true},
    // Raw UTF-8 and escapes in either case compare with the list's upper-case escapes.
    {kPercentEncoded, "/%D1%81%D1%82%D1%80%D0%B0%D0%BD%D0%B8%D1%86%D0%B0", false},
    {kPercentEncoded, "/%D1%81%D1%82%D1%80%D0%B0%D0%BD%D0%B8%D1%86%D0%B0.html", false},
    {kPercentEncoded, "/%d1%81%d1%82%d1%80%d0%b0%d0%bd%d0%b8%d1%86%d0%b0", false},
    {kPercentEncoded, "/страница", false},
    {kPercentEncoded, "/%D1%81%D1%82%D1%80", true},
    {kPercentEncoded, "/%D0%BF%D1%80%D0%BE%D0%B4%D1%83%D0%BA%D1%82", false},
    {kPercentEncoded, "/baz", false},
    {kPercentEncoded, "/%62%61%7A", false},
    {kPercentEncoded, "/with%20space.html", false},
    {kPercentEncoded, "/50%25off.html", false},
    {kPercentEncoded, "/50%off", false},
    {kPercentEncoded, "/50", true},
    {kPercentEncoded, "/a%2fb", false},
    {kPercentEncoded, "/a/b", true},
    // robots.txt itself.
    {"User-agent: *\nDisallow: /\n", "/robots.txt", true},
    {"User-agent: *\nDisallow: /\n", "/robots.txt.html", false},
};

class RobotsFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(RobotsFileTest, DecidesAsTheRulesSay) {
    EXPECT_EQ(RobotsTxt::Parse(GetParam().robots).Allows(GetParam().path), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(Files, RobotsFileTest, ::testing::ValuesIn(kFileCases));

TEST(RobotsTxt, DefaultAllowsEverything) {
    EXPECT_TRUE(RobotsTxt().Allows("/"));
    EXPECT_TRUE(RobotsTxt().Allows("/any/page.html"));
}

// A file padded with comments to put `tail` at byte `offset`.
std::string PaddedTo(std::size_t offset, std::string_view head, std::string_view tail) {
    std::string text(head);
    text.append(offset - text.size() - 1, '#');
    text.push_back('\n');
    text.append(tail);
    return text;
}

TEST(RobotsTxt, ReadsOnlyTheFirstBytes) {
    const std::string text =
        PaddedTo(kMostRobotsTxtBytes, "User-agent: *\nDisallow: /early\n", "Disallow: /late\n");
    const RobotsTxt robots = RobotsTxt::Parse(text);
    EXPECT_FALSE(robots.Allows("/early"));
    EXPECT_TRUE(robots.Allows("/late"));
}

TEST(RobotsTxt, DropsTheLineTheLimitCuts) {
    // The limit falls inside "/private": read, the rule would disallow "/pri..." too.
    const std::string text =
        PaddedTo(kMostRobotsTxtBytes - std::string_view("Disallow: /pri").size(), "User-agent: *\n",
                 "Disallow: /private\n");
    const RobotsTxt robots = RobotsTxt::Parse(text);
    EXPECT_TRUE(robots.Allows("/primary"));
    EXPECT_TRUE(robots.Allows("/private"));
}

TEST(RobotsTxt, KeepsALineThatEndsAtTheLimit) {
    const std::string_view rule = "Disallow: /private";
    const std::string text =
        PaddedTo(kMostRobotsTxtBytes - rule.size(), "User-agent: *\n", std::string(rule) + "\n");
    const RobotsTxt robots = RobotsTxt::Parse(text);
    EXPECT_FALSE(robots.Allows("/private"));
    EXPECT_TRUE(robots.Allows("/primary"));
}

TEST(RobotsTxt, ManyStarsTakeLinearTime) {
    // Backtracking over 60 stars on this path would not end in any reasonable time.
    std::string pattern = "/";
    for (int i = 0; i < 60; ++i) pattern += "*a";
    const RobotsTxt robots = RobotsTxt::Parse("User-agent: *\nDisallow: " + pattern + "*b$\n");
    const std::string many_a = "/" + std::string(20000, 'a');
    EXPECT_TRUE(robots.Allows(many_a));
    EXPECT_FALSE(robots.Allows(many_a + "b"));
}

}  // namespace
}  // namespace velmora::page
