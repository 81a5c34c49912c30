#include "url/url_encoding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

namespace velmora {
namespace {

struct SegmentCase {
    std::string path;   // below the local folder, "/" between names
    std::string text;   // as written into a text list
    std::string ascii;  // as written into an XML list or with --ascii
};

void PrintTo(const SegmentCase& row, std::ostream* out) {
    *out << ::testing::PrintToString(row.path);
}

std::string Segments(const std::string& path, char separator, NonAscii non_ascii) {
    std::string out;
    AppendPathSegments(out, path, separator, non_ascii);
    return out;
}

const SegmentCase kSegmentCases[] = {
    // Plain names come out exactly as before.
    {"docs/About-Us_2.v1.htm", "docs/About-Us_2.v1.htm", "docs/About-Us_2.v1.htm"},
    {"a~b.htm", "a~b.htm", "a~b.htm"},
    // Sub-delims, ":" and "@" stay.
    {"!$&'()*+,;=:@.htm", "!$&'()*+,;=:@.htm", "!$&'()*+,;=:@.htm"},
    // Every other printable ASCII character is escaped.
    {"a b.htm", "a%20b.htm", "a%20b.htm"},
    {"hash#1.htm", "hash%231.htm", "hash%231.htm"},
    {"q?x.htm", "q%3Fx.htm", "q%3Fx.htm"},
    {"pct%20.htm", "pct%2520.htm", "pct%2520.htm"},
    {"a\\b.htm", "a%5Cb.htm", "a%5Cb.htm"},
    {"a%5Cb.htm", "a%255Cb.htm", "a%255Cb.htm"},
    {"\"<>[]^`{|}", "%22%3C%3E%5B%5D%5E%60%7B%7C%7D", "%22%3C%3E%5B%5D%5E%60%7B%7C%7D"},
    // Controls and DEL.
    {std::string("a\0\t\r\n\x1F\x7F", 7), "a%00%09%0D%0A%1F%7F", "a%00%09%0D%0A%1F%7F"},
    // Valid UTF-8: readable in text lists, escaped bytes with --ascii.
    {"Папка/я.htm", "Папка/я.htm", "%D0%9F%D0%B0%D0%BF%D0%BA%D0%B0/%D1%8F.htm"},
    {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "%F0%9F%98%80"},
    // Bytes that are not UTF-8 are always escaped: Latin-1, overlong, surrogate, cut off.
    {"caf\xE9.htm", "caf%E9.htm", "caf%E9.htm"},
    {"\xC0\xAF\xED\xA0\x80", "%C0%AF%ED%A0%80", "%C0%AF%ED%A0%80"},
    {"a\xD0", "a%D0", "a%D0"},
    {"\xD1\x8F\xD0/\xD1\x8F b", "\xD1\x8F%D0/\xD1\x8F%20b", "%D1%8F%D0/%D1%8F%20b"},
    // An empty name between separators stays a separator.
    {"a//b", "a//b", "a//b"},
};

class PathSegmentsTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(PathSegmentsTest, EscapesWhatIsNotAPathCharacter) {
    EXPECT_EQ(Segments(GetParam().path, '/', NonAscii::kKeep), GetParam().text);
    EXPECT_EQ(Segments(GetParam().path, '/', NonAscii::kEncode), GetParam().ascii);
}

TEST_P(PathSegmentsTest, DecodingGivesBackThePath) {
    EXPECT_EQ(PercentDecode(GetParam().text), GetParam().path);
    EXPECT_EQ(PercentDecode(GetParam().ascii), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(UrlEncoding, PathSegmentsTest, ::testing::ValuesIn(kSegmentCases));

TEST(UrlEncoding, DifferentPathsNeverShareAUrl) {
    std::set<std::string> urls;
    for (const SegmentCase& row : kSegmentCases) {
        EXPECT_TRUE(urls.insert(row.text).second) << row.text;
    }
}

// Long plain paths are copied in blocks: a character that needs care is handled the same
// wherever it stands, at every offset into a block, in both ways of writing.
TEST(UrlEncoding, ACharacterIsEncodedAlikeAtEveryPlaceInALongPath) {
    const std::string plain =
        "Docs-2024/sub.folder/Page_Name~v2/0123456789/abcdefghijklmnopqrstuvwxyz";
    const std::string specials[] = {" ",    "%", "!", "@", "\xD1\x8F",         "\xD0",
                                    "\x7F", "[", "`", "{", "\xF0\x9F\x98\x80", "\\"};
    for (const NonAscii non_ascii : {NonAscii::kKeep, NonAscii::kEncode}) {
        EXPECT_EQ(Segments(plain, '/', non_ascii), plain);
        for (const std::string& special : specials) {
            const std::string encoded = Segments(special, '/', non_ascii);
            for (std::size_t at = 0; at <= plain.size(); ++at) {
                const std::string path = plain.substr(0, at) + special + plain.substr(at);
                EXPECT_EQ(Segments(path, '/', non_ascii),
                          plain.substr(0, at) + encoded + plain.substr(at))
                    << ::testing::PrintToString(path);
            }
        }
    }
}

TEST(UrlEncoding, ABackslashSeparatorBecomesASlash) {
    // Where "\" separates folders, "/" does too: it cannot be part of a name there.
    EXPECT_EQ(Segments("docs\\a b.htm", '\\', NonAscii::kKeep), "docs/a%20b.htm");
    EXPECT_EQ(Segments("docs/sub\\a.htm", '\\', NonAscii::kKeep), "docs/sub/a.htm");
}

TEST(UrlEncoding, SiteUrlKeepsWhatWasTypedExceptLineBreakersAndBadBytes) {
    struct Row {
        std::string typed;
        std::string text;
        std::string ascii;
    };
    const Row rows[] = {
        {"https://example.org/", "https://example.org/", "https://example.org/"},
        {"https://ex.org/a\r\nb/", "https://ex.org/a%0D%0Ab/", "https://ex.org/a%0D%0Ab/"},
        {"https://ex.org/a b/", "https://ex.org/a b/", "https://ex.org/a%20b/"},
        {"https://пример.рф/", "https://пример.рф/", "https://xn--e1afmkfd.xn--p1ai/"},
        {"https://ex.org/\xE9/", "https://ex.org/%E9/", "https://ex.org/%E9/"},
        {"https://ex.org/?q=1#f", "https://ex.org/?q=1#f", "https://ex.org/?q=1#f"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(EncodeSiteUrl(row.typed, NonAscii::kKeep), row.text) << row.typed;
        EXPECT_EQ(EncodeSiteUrl(row.typed, NonAscii::kEncode), row.ascii) << row.typed;
    }
}

TEST(UrlEncoding, PercentDecodeLeavesBrokenEscapesAlone) {
    EXPECT_EQ(PercentDecode("a%2"), "a%2");
    EXPECT_EQ(PercentDecode("%zz%"), "%zz%");
    EXPECT_EQ(PercentDecode("%e2%82%ac"), "\xE2\x82\xAC");
}

}  // namespace
}  // namespace velmora
