#include "run/listed_urls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/paths.h"

namespace velmora {
namespace {

struct ClaimCase {
    const char* url;
    const char* page;
    UrlKind kind;
    bool listed;  // what Claim must answer
};

void ExpectClaims(const std::vector<ClaimCase>& claims) {
    ListedUrls listed("/site/");
    for (const ClaimCase& claim : claims) {
        EXPECT_EQ(listed.Claim(claim.url, claim.page, claim.kind), claim.listed)
            << claim.page << " claiming " << claim.url;
    }
}

constexpr UrlKind kPage = UrlKind::kPage;
constexpr UrlKind kFolder = UrlKind::kFolder;

// Which pages keep a URL as the walk goes deeper and comes back: a folder's pages may come on
// both sides of its subfolders; a trailing slash makes a page and its namesake folder's index
// page share one URL, whichever comes first.
TEST(ListedUrls, FindsEveryPageThatRepeatsAUrl) {
    const struct {
        const char* name;
        std::vector<ClaimCase> claims;
    } rows[] = {
        {"one folder",
         {{"s/a", "a.htm", kPage, true},
          {"s/b", "b.htm", kPage, true},
          {"s/a", "a.html", kPage, false}}},
        {"subfolders between",
         {{"s/d/x", "d/x.htm", kPage, true},
          {"s/d/e/y", "d/e/y.htm", kPage, true},
          {"s/d/e/f/z", "d/e/f/z.htm", kPage, true},
          {"s/d/e/y", "d/e/y.html", kPage, false},
          {"s/d/x", "d/x.HTM", kPage, false}}},
        {"page first, then its namesake folder's index",
         {{"s/a/b/", "a/b.htm", kPage, true}, {"s/a/b/", "a/b/index.htm", kFolder, false}}},
        {"index first, then the namesake page",
         {{"s/a/b/", "a/b/index.htm", kFolder, true},
          {"s/a/b/c/", "a/b/c.htm", kPage, true},
          {"s/a/b/", "a/b.htm", kPage, false}}},
        {"index pages of one folder, far apart",
         {{"s/k/", "k/index.htm", kFolder, true},
          {"s/m/n", "m/n.htm", kPage, true},
          {"s/k/", "k/INDEX.htm", kFolder, false}}},
        {"the site's own index",
         {{"s/", "index.htm", kFolder, true}, {"s/", "Index.htm", kFolder, false}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectClaims(row.claims);
    }
}

// A page URL is forgotten once the walk has left its folder: only the current path is kept.
TEST(ListedUrls, ForgetsThePagesOfAFolderTheWalkHasLeft) {
    ExpectClaims({{"s/same", "a/x.htm", kPage, true},
                  {"s/same", "b/x.htm", kPage, true},
                  {"s/a/", "a/index.htm", kFolder, true},
                  {"s/a/", "c/index.htm", kFolder, false}});
}

// The repeats name both pages below the searched folder; past ten they are only counted.
TEST(ListedUrls, NamesTheFirstTenRepeatsAndCountsTheRest) {
    ListedUrls listed("/site/");
    for (int i = 0; i < 12; ++i) {
        const std::string url = "s/p" + std::to_string(i);
        EXPECT_TRUE(listed.Claim(url, "p" + std::to_string(i) + ".htm", kPage));
        EXPECT_FALSE(listed.Claim(url, "p" + std::to_string(i) + ".html", kPage));
    }
    EXPECT_EQ(listed.left_out(), 12);
    const std::vector<RepeatedUrl> repeated = listed.TakeRepeated();
    ASSERT_EQ(repeated.size(), 10u);
    EXPECT_EQ(repeated[3].url, "s/p3");
    EXPECT_EQ(repeated[3].listed, "/site/p3.htm");
    EXPECT_EQ(repeated[3].skipped, "/site/p3.html");
}

// Deep paths with many pages each, every page claimed again after a visit below its folder:
// the table grows and entries leave it in every position, yet no kept URL is lost.
TEST(ListedUrls, KeepsEveryUrlOfTheCurrentPathThroughGrowthAndRemoval) {
    ListedUrls listed("/site/");
    long long expected_left_out = 0;
    std::string path;
    for (int tree = 0; tree < 3; ++tree) {
        std::vector<std::string> folders;
        path = "t" + std::to_string(tree) + "/";
        for (int depth = 0; depth < 6; ++depth) {
            folders.push_back(path);
            for (int page = 0; page < 150; ++page) {
                const std::string name = path + "p" + std::to_string(page);
                ASSERT_TRUE(listed.Claim("s/" + name, name + ".htm", kPage)) << name;
            }
            path += "d" + std::to_string(depth) + "/";
        }
        // Back up the path: each folder's pages again, after its subfolders.
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
            for (int page = 0; page < 150; page += 7) {
                const std::string name = *folder + "p" + std::to_string(page);
                ASSERT_FALSE(listed.Claim("s/" + name, name + ".html", kPage)) << name;
                ++expected_left_out;
            }
        }
    }
    EXPECT_EQ(listed.left_out(), expected_left_out);
}

// A page whose clean URL a folder beside it has, whether the walk gives the folder's pages before
// the page or after it, and however deep the folder's first page lies.
TEST(FolderNamesakes, FindsPagesBesideAFolderOfTheirName) {
    struct Listed {
        const char* page;
        std::size_t stem_size;  // 0: not listed with its clean URL
    };
    const struct {
        const char* name;
        std::vector<Listed> pages;
        std::vector<std::string> found;
    } rows[] = {
        {"page first", {{"x.htm", 1}, {"x/a.htm", 1}}, {"/site/x.htm"}},
        {"folder first", {{"x/a.htm", 1}, {"x.htm", 1}}, {"/site/x.htm"}},
        {"folder's first page deeper", {{"d/x.htm", 1}, {"d/x/y/z/a.htm", 1}}, {"/site/d/x.htm"}},
        {"found once for many pages below",
         {{"x.htm", 1}, {"x/a.htm", 1}, {"x/b.htm", 1}, {"x/c/d.htm", 1}},
         {"/site/x.htm"}},
        {"a folder elsewhere is no namesake",
         {{"d/x.htm", 1}, {"x/a.htm", 1}, {"e/x/a.htm", 1}},
         {}},
        {"a folder left before the page in another folder", {{"d/x/a.htm", 1}, {"e/x.htm", 1}}, {}},
        {"a longer or shorter name is no namesake",
         {{"xy.htm", 2}, {"x/a.htm", 1}, {"xyz/a.htm", 1}},
         {}},
        {"not listed with its clean URL", {{"x.htm", 0}, {"x/a.htm", 1}}, {}},
        {"an index page listed as its folder", {{"x/index.htm", 0}, {"x.htm", 1}}, {"/site/x.htm"}},
    };
    for (const auto& row : rows) {
        FolderNamesakes namesakes("/site/");
        for (const Listed& page : row.pages) {
            std::string path = page.page;
            for (char& c : path) {
                if (c == '/') c = platform::kPathSeparator;
            }
            namesakes.Add(path, page.stem_size);
        }
        std::vector<std::string> found = namesakes.TakeNamed();
        for (std::string& path : found) {
            for (char& c : path) {
                if (c == platform::kPathSeparator) c = '/';
            }
        }
        EXPECT_EQ(found, row.found) << row.name;
        EXPECT_EQ(namesakes.count(), static_cast<long long>(row.found.size())) << row.name;
    }
}

TEST(FolderNamesakes, NamesTheFirstAndCountsTheRest) {
    FolderNamesakes namesakes("/site/");
    const std::size_t pages = FolderNamesakes::kMostNamed + 5;
    for (std::size_t i = 0; i < pages; ++i) {
        const std::string name = "p" + std::to_string(i);
        namesakes.Add(name + ".htm", name.size());
        namesakes.Add(name + std::string(1, platform::kPathSeparator) + "a.htm", 1);
    }
    EXPECT_EQ(namesakes.count(), static_cast<long long>(pages));
    EXPECT_EQ(namesakes.TakeNamed().size(), FolderNamesakes::kMostNamed);
}

}  // namespace
}  // namespace velmora
