#include "url/page_url.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

namespace velmora {
namespace {

constexpr char kSite[] = "http://example.org/";

// The page extension as the run matches it: "htm" or "html", any letter case.
std::size_t HtmExtensionSize(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return 0;
    std::string extension(path.substr(dot + 1));
    for (char& c : extension) c = static_cast<char>(c | 0x20);
    return extension == "htm" || extension == "html" ? extension.size() + 1 : 0;
}

struct EncodingCase {
    std::string path;  // below the folder
    std::string expected;
};

void PrintTo(const EncodingCase& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.path);
}

class PageUrlEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(PageUrlEncodingTest, WritesThePathAsUrlSegmentsAfterTheSiteUrl) {
    const PageUrlRule rule(kSite, {});
    std::string url = "left over";
    EXPECT_FALSE(rule.Write(url, GetParam().path, HtmExtensionSize(GetParam().path)));
    EXPECT_EQ(url, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, PageUrlEncodingTest,
    ::testing::Values(
        EncodingCase{"index.htm", "http://example.org/index.htm"},
        EncodingCase{"docs/About.HTM", "http://example.org/docs/About.HTM"},
        // Characters that would end the path or change its meaning are escaped.
        EncodingCase{"a b%20?#.htm", "http://example.org/a%20b%2520%3F%23.htm"},
        // Cyrillic and other valid UTF-8 stay readable.
        EncodingCase{"Папка/страница.htm", "http://example.org/Папка/страница.htm"},
        EncodingCase{"\xF0\x9F\x98\x80.htm", "http://example.org/\xF0\x9F\x98\x80.htm"},
        EncodingCase{"\xEF\xBF\xBF\xF4\x8F\xBF\xBF.htm",
                     "http://example.org/\xEF\xBF\xBF\xF4\x8F\xBF\xBF.htm"},
        // Control bytes and DEL.
        EncodingCase{"a\r\nb\x01\x1F\x7F.htm", "http://example.org/a%0D%0Ab%01%1F%7F.htm"},
        EncodingCase{std::string("a\0b.htm", 7), "http://example.org/a%00b.htm"},
        // Bytes that are not UTF-8: Latin-1, cp1251, stray continuation bytes.
        EncodingCase{"caf\xE9.htm", "http://example.org/caf%E9.htm"},
        EncodingCase{"\xCF\xF0\xE8.htm", "http://example.org/%CF%F0%E8.htm"},
        EncodingCase{"\x80\xBF.htm", "http://example.org/%80%BF.htm"},
        // Overlong forms, surrogates, beyond U+10FFFF, 0xF5..0xFF.
        EncodingCase{"\xC0\xAF\xC1\xBF", "http://example.org/%C0%AF%C1%BF"},
        EncodingCase{"\xE0\x9F\xBF", "http://example.org/%E0%9F%BF"},
        EncodingCase{"\xF0\x8F\xBF\xBF", "http://example.org/%F0%8F%BF%BF"},
        EncodingCase{"\xED\xA0\x80", "http://example.org/%ED%A0%80"},
        EncodingCase{"\xF4\x90\x80\x80", "http://example.org/%F4%90%80%80"},
        EncodingCase{"\xF5\xFF", "http://example.org/%F5%FF"},
        // Cut-off sequences, at the end and before another character.
        EncodingCase{"a\xD0", "http://example.org/a%D0"},
        EncodingCase{"\xE2\x82.htm", "http://example.org/%E2%82.htm"},
        EncodingCase{"\xF0\x9F\x98", "http://example.org/%F0%9F%98"},
        EncodingCase{"", "http://example.org/"}));

// "\\" separates folders on Windows and turns into "/"; elsewhere it is an ordinary name
// character and is escaped.
#if defined(_WIN32)
INSTANTIATE_TEST_SUITE_P(
    Backslash, PageUrlEncodingTest,
    ::testing::Values(EncodingCase{"docs\\A b.htm", "http://example.org/docs/A%20b.htm"},
                      EncodingCase{"Папка\\x.htm", "http://example.org/Папка/x.htm"}));
#else
INSTANTIATE_TEST_SUITE_P(Backslash, PageUrlEncodingTest,
                         ::testing::Values(EncodingCase{"a\\b.htm",
                                                        "http://example.org/a%5Cb.htm"}));
#endif

struct StyleCase {
    PageUrlStyle style;
    std::string path;
    std::string written;  // by Write
    bool folder_url;      // Write's answer
    std::string own;      // OwnUrl
    std::size_t stem;     // CleanStemSize
    bool may_be_shared;
};

void PrintTo(const StyleCase& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.path) << " index " << row.style.index_name << " clean "
         << row.style.clean_urls << " slash " << row.style.slash;
}

class PageUrlStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(PageUrlStyleTest, ListsIndexPagesAsFoldersAndCleanUrlsWithoutTheExtension) {
    const StyleCase& row = GetParam();
    const PageUrlRule rule(kSite, row.style);
    const std::size_t extension = HtmExtensionSize(row.path);
    std::string url;
    const bool folder_url = rule.Write(url, row.path, extension);
    EXPECT_EQ(url, row.written);
    EXPECT_EQ(folder_url, row.folder_url);
    EXPECT_EQ(rule.IsIndexPage(row.path), row.folder_url);
    EXPECT_EQ(rule.OwnUrl(row.path, extension), row.own);
    EXPECT_EQ(rule.CleanStemSize(row.path, extension), row.stem);
    EXPECT_EQ(rule.MayBeShared(folder_url), row.may_be_shared);
    std::string key = "k:";
    EXPECT_EQ(rule.AppendWritten(key, row.path, extension), row.folder_url);
    EXPECT_EQ(key, "k:" + row.written.substr(sizeof(kSite) - 1));
}

const PageUrlStyle kPlain{};
const PageUrlStyle kIndex{.index_name = "index.htm"};
const PageUrlStyle kClean{.index_name = "", .clean_urls = true};
const PageUrlStyle kCleanSlash{.index_name = "", .clean_urls = true, .slash = true};
const PageUrlStyle kCleanIndex{.index_name = "index.htm", .clean_urls = true, .slash = true};

INSTANTIATE_TEST_SUITE_P(
    Styles, PageUrlStyleTest,
    ::testing::Values(StyleCase{kPlain, "docs/index.htm", "http://example.org/docs/index.htm",
                                false, "http://example.org/docs/index.htm", 0, false},
                      // The index name in any ASCII letter case, at the top and below.
                      StyleCase{kIndex, "docs/INDEX.htm", "http://example.org/docs/", true,
                                "http://example.org/docs/INDEX.htm", 0, true},
                      StyleCase{kIndex, "index.htm", "http://example.org/", true,
                                "http://example.org/index.htm", 0, true},
                      // Only the whole name is the index name.
                      StyleCase{kIndex, "docs/myindex.htm", "http://example.org/docs/myindex.htm",
                                false, "http://example.org/docs/myindex.htm", 0, false},
                      StyleCase{kIndex, "docs/index.html", "http://example.org/docs/index.html",
                                false, "http://example.org/docs/index.html", 0, false},
                      StyleCase{kClean, "docs/A b.HTML", "http://example.org/docs/A%20b", false,
                                "http://example.org/docs/A%20b", 3, true},
                      // Only the page extension goes; a name without one stays whole.
                      StyleCase{kClean, "a.tar.htm", "http://example.org/a.tar", false,
                                "http://example.org/a.tar", 5, true},
                      StyleCase{kClean, "README", "http://example.org/README", false,
                                "http://example.org/README", 6, true},
                      StyleCase{kCleanSlash, "docs/a.htm", "http://example.org/docs/a/", false,
                                "http://example.org/docs/a/", 1, true},
                      // An index page is its folder, whose URL already ends with "/".
                      StyleCase{kCleanIndex, "docs/index.htm", "http://example.org/docs/", true,
                                "http://example.org/docs/index/", 0, true},
                      StyleCase{kCleanIndex, "docs/b.htm", "http://example.org/docs/b/", false,
                                "http://example.org/docs/b/", 1, true}));

TEST(PageUrlRule, FileUrlKeepsTheExtension) {
    const PageUrlRule rule(kSite, kCleanSlash);
    EXPECT_EQ(rule.FileUrl("docs/a.htm"), "http://example.org/docs/a.htm");
}

TEST(PageUrlRule, EncodesNonAsciiLettersWhenAsked) {
    const PageUrlRule rule(
        kSite,
        {.index_name = "", .clean_urls = false, .slash = false, .non_ascii = NonAscii::kEncode});
    std::string url;
    rule.Write(url, "Ü.htm", 4);
    EXPECT_EQ(url, "http://example.org/%C3%9C.htm");
}

TEST(PageUrlRule, SiteUrlIsCopiedUnchanged) {
    const PageUrlRule rule("https://пример.рф/a b\\/", {});
    std::string url;
    rule.Write(url, "x.htm", 4);
    EXPECT_EQ(url, "https://пример.рф/a b\\/x.htm");
}

struct FolderCase {
    std::string folder;
    std::string path;
    std::string below;
};

class BelowFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(BelowFolderTest, TakesOnlyTheLeadingFolder) {
    EXPECT_EQ(BelowFolder(GetParam().folder, GetParam().path), GetParam().below);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, BelowFolderTest,
    ::testing::Values(FolderCase{"/w/site/", "/w/site/docs/a.htm", "docs/a.htm"},
                      // The same text further on is a real folder.
                      FolderCase{"site/", "site/docs/site/a.htm", "docs/site/a.htm"},
                      FolderCase{"/w/site/", "/w/site/w/site/a.htm", "w/site/a.htm"},
                      // Letter case of the folder as typed, so the prefix always matches.
                      FolderCase{"/W/Site/", "/W/Site/a.htm", "a.htm"},
                      FolderCase{"/s/", "/other/a.htm", "/other/a.htm"}));

}  // namespace
}  // namespace velmora
