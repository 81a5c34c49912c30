#include "url/path_to_url.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace velmora {
namespace {

struct UrlCase {
    std::string folder;
    std::string path;
    std::string expected;
};

void PrintTo(const UrlCase& row, std::ostream* out) { *out << ::testing::PrintToString(row.path); }

class PathToUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(PathToUrlTest, PutsTheSiteUrlInPlaceOfTheLeadingFolder) {
    EXPECT_EQ(PathToUrl(GetParam().folder, "http://example.org/", GetParam().path),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    PathToUrl, PathToUrlTest,
    ::testing::Values(
        UrlCase{"/w/site/", "/w/site/index.htm", "http://example.org/index.htm"},
        UrlCase{"/w/site/", "/w/site/docs/About.HTM", "http://example.org/docs/About.HTM"},
        // Only the leading folder is the site's root.
        UrlCase{"site/", "site/docs/site/a.htm", "http://example.org/docs/site/a.htm"},
        UrlCase{"/w/site/", "/w/site/w/site/a.htm", "http://example.org/w/site/a.htm"},
        // Letter case of the folder as typed, not as stored, so the prefix always matches.
        UrlCase{"/W/Site/", "/W/Site/a.htm", "http://example.org/a.htm"},
        // Characters that would end the path or change its meaning are escaped.
        UrlCase{"/s/", "/s/a b%20?#.htm", "http://example.org/a%20b%2520%3F%23.htm"},
        // Cyrillic and other valid UTF-8 stay readable.
        UrlCase{"/s/", "/s/Папка/страница.htm", "http://example.org/Папка/страница.htm"},
        UrlCase{"/s/", "/s/\xF0\x9F\x98\x80.htm", "http://example.org/\xF0\x9F\x98\x80.htm"},
        UrlCase{"/s/", "/s/\xEF\xBF\xBF\xF4\x8F\xBF\xBF.htm",
                "http://example.org/\xEF\xBF\xBF\xF4\x8F\xBF\xBF.htm"},
        // Control bytes and DEL.
        UrlCase{"/s/", "/s/a\r\nb\x01\x1F\x7F.htm", "http://example.org/a%0D%0Ab%01%1F%7F.htm"},
        UrlCase{"/s/", std::string("/s/a\0b.htm", 10), "http://example.org/a%00b.htm"},
        // Bytes that are not UTF-8: Latin-1, cp1251, stray continuation bytes.
        UrlCase{"/s/", "/s/caf\xE9.htm", "http://example.org/caf%E9.htm"},
        UrlCase{"/s/", "/s/\xCF\xF0\xE8.htm", "http://example.org/%CF%F0%E8.htm"},
        UrlCase{"/s/", "/s/\x80\xBF.htm", "http://example.org/%80%BF.htm"},
        // Overlong forms, surrogates, beyond U+10FFFF, 0xF5..0xFF.
        UrlCase{"/s/", "/s/\xC0\xAF\xC1\xBF", "http://example.org/%C0%AF%C1%BF"},
        UrlCase{"/s/", "/s/\xE0\x9F\xBF", "http://example.org/%E0%9F%BF"},
        UrlCase{"/s/", "/s/\xF0\x8F\xBF\xBF", "http://example.org/%F0%8F%BF%BF"},
        UrlCase{"/s/", "/s/\xED\xA0\x80", "http://example.org/%ED%A0%80"},
        UrlCase{"/s/", "/s/\xF4\x90\x80\x80", "http://example.org/%F4%90%80%80"},
        UrlCase{"/s/", "/s/\xF5\xFF", "http://example.org/%F5%FF"},
        // Cut-off sequences, at the end and before another character.
        UrlCase{"/s/", "/s/a\xD0", "http://example.org/a%D0"},
        UrlCase{"/s/", "/s/\xE2\x82.htm", "http://example.org/%E2%82.htm"},
        UrlCase{"/s/", "/s/\xF0\x9F\x98", "http://example.org/%F0%9F%98"},
        // The site URL itself is never encoded.
        UrlCase{"/s/", "/s/", "http://example.org/"}));

// "\\" separates folders on Windows and turns into "/"; elsewhere it is an ordinary name
// character and is escaped.
#if defined(_WIN32)
INSTANTIATE_TEST_SUITE_P(Backslash, PathToUrlTest,
                         ::testing::Values(UrlCase{"C:\\s\\", "C:\\s\\docs\\A b.htm",
                                                   "http://example.org/docs/A%20b.htm"},
                                           UrlCase{"\\\\server\\share\\",
                                                   "\\\\server\\share\\Папка\\x.htm",
                                                   "http://example.org/Папка/x.htm"}));
#else
INSTANTIATE_TEST_SUITE_P(Backslash, PathToUrlTest,
                         ::testing::Values(UrlCase{"/s/", "/s/a\\b.htm",
                                                   "http://example.org/a%5Cb.htm"}));
#endif

TEST(PathToUrl, SiteUrlIsCopiedUnchanged) {
    EXPECT_EQ(PathToUrl("/s/", "https://пример.рф/a b\\/", "/s/x.htm"),
              "https://пример.рф/a b\\/x.htm");
}

}  // namespace
}  // namespace velmora
