#include "url/url_resolver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora {
namespace {

struct ResolveCase {
    std::string href;
    std::optional<std::string> resolved;  // nullopt: refused
};

constexpr std::string_view kBase = "http://example.org/foo/bar?q=1#top";

// Expected values as browsers give them (the web platform tests' URL tables where they have
// the case), against kBase.
const ResolveCase kReferenceCases[] = {
    // Blanks at the ends, tabs and newlines anywhere.
    {"", "http://example.org/foo/bar?q=1"},
    {"  \t", "http://example.org/foo/bar?q=1"},
    {" foo.com  ", "http://example.org/foo/foo.com"},
    {std::string("\x01\x1F page.htm\x7F", 12), "http://example.org/foo/page.htm%7F"},
    {"  :foo.com   \n", "http://example.org/foo/:foo.com"},
    {"http://example\t.\norg", "http://example.org/"},
    {"http://f:\n/c", "http://f/c"},
    // Each part a reference may leave out.
    {"#frag", "http://example.org/foo/bar?q=1"},
    {"?a=b#x", "http://example.org/foo/bar?a=b"},
    {"?", "http://example.org/foo/bar?"},
    {"baz", "http://example.org/foo/baz"},
    {"/a/b/c", "http://example.org/a/b/c"},
    {"\\x\\hello", "http://example.org/x/hello"},
    {"//other.org/x", "http://other.org/x"},
    {"\\\\other.org\\x", "http://other.org/x"},
    {"///other.org", "http://other.org/"},
    {"https://other.org", "https://other.org/"},
    {"HTTPS://Other.ORG/Path", "https://other.org/Path"},
    {"::", "http://example.org/foo/::"},
    // A scheme alone: relative on a page of the same scheme, a host under another one.
    {"http:foo.com", "http://example.org/foo/foo.com"},
    {"http:/example.com/", "http://example.org/example.com/"},
    {"http:\\\\www.google.com\\foo", "http://www.google.com/foo"},
    {"https:example.com/", "https://example.com/"},
    {"https:/example.com/", "https://example.com/"},
    // Only http and https.
    {"mailto:me@example.org", std::nullopt},
    {"javascript:void(0)", std::nullopt},
    {"ftp://example.org/", std::nullopt},
    {"data:text/html,x", std::nullopt},
    {"c:\\page.htm", std::nullopt},
    {"1http://x/", "http://example.org/foo/1http://x/"},
};

const ResolveCase kPathCases[] = {
    {"http://example.com/foo/bar/../ton/../../a", "http://example.com/a"},
    {"http://example.com/foo/../../..", "http://example.com/"},
    {"../../../../x", "http://example.org/x"},
    {"./", "http://example.org/foo/"},
    {"..", "http://example.org/"},
    {"http://example.com/foo/%2e", "http://example.com/foo/"},
    {"http://example.com/foo/%2e%2", "http://example.com/foo/%2e%2"},
    {"http://example.com/foo/%2e./%2e%2e/.%2E/%2e.bar", "http://example.com/%2e.bar"},
    {"http://example.com////../..", "http://example.com//"},
    {"http://example.com/foo/bar//../..", "http://example.com/foo/"},
    {"http://example.com\\\\foo\\\\bar", "http://example.com//foo//bar"},
    // Encoding: what a path may not hold as it stands, existing escapes kept as written.
    {"/a/ /c", "http://example.org/a/%20/c"},
    {"/a%2fc", "http://example.org/a%2fc"},
    {"http://example.com/foo%00%51%", "http://example.com/foo%00%51%"},
    {"http://example.com/\"q\"<>`{}^|", "http://example.com/%22q%22%3C%3E%60%7B%7D%5E|"},
    {"http://example.com/你好", "http://example.com/%E4%BD%A0%E5%A5%BD"},
    {"http://example.com/foo\t\u0091%91", "http://example.com/foo%C2%91%91"},
    {"http://f:21/ b ? d # e ", "http://f:21/%20b%20?%20d%20"},
    {"?a b'c\"<>`{}", "http://example.org/foo/bar?a%20b%27c%22%3C%3E`{}"},
    {"?страница=1",
     "http://example.org/foo/bar?%D1%81%D1%82%D1%80%D0%B0%D0%BD%D0%B8%D1%86%D0%B0=1"},
};

const ResolveCase kAuthorityCases[] = {
    // Ports.
    {"http://f:/c", "http://f/c"},
    {"http://foo:80/", "http://foo/"},
    {"http://foo:443/", "http://foo:443/"},
    {"https://foo:443/", "https://foo/"},
    {"http://f:00000000000000/c", "http://f:0/c"},
    {"http://f:00000000000000000000080/c", "http://f/c"},
    {"http://f:65535/c", "http://f:65535/c"},
    {"http://f:65536/c", std::nullopt},
    {"http://f:999999999999999999999/c", std::nullopt},
    {"http://f:b/c", std::nullopt},
    {"http://f: /c", std::nullopt},
    {"http://f:-1/c", std::nullopt},
    // Userinfo.
    {"http://user:pass@foo:21/bar;par?b#c", "http://user:pass@foo:21/bar;par?b"},
    {"http://user:@host/", "http://user@host/"},
    {"http://@www.example.com", "http://www.example.com/"},
    {"http://::@c@d:2", "http://:%3A%40c@d:2/"},
    {"http://&a:foo(b]c@d:2/", "http://&a:foo(b%5Dc@d:2/"},
    {"http://foo:\xF0\x9F\x92\xA9@example.com/bar", "http://foo:%F0%9F%92%A9@example.com/bar"},
    {"http://a:b@/www.example.com", std::nullopt},
    {"http://user@/www.example.com", std::nullopt},
    {"http://@:www.example.com", std::nullopt},
    // Hosts: names.
    {"http://EXAMPLE.org/", "http://example.org/"},
    {"http://my_site.example.org/", "http://my_site.example.org/"},
    {"http://bücher.de/", "http://xn--bcher-kva.de/"},
    {"http://пример.РФ/путь", "http://xn--e1afmkfd.xn--p1ai/%D0%BF%D1%83%D1%82%D1%8C"},
    {"http://Ｇｏ.com", "http://go.com/"},
    {"http://www.foo。bar.com", "http://www.foo.bar.com/"},
    {"http://%65xample.org/", "http://example.org/"},
    {"http://b%C3%BCcher.de/", "http://xn--bcher-kva.de/"},
    {"http://a%2Fb/", std::nullopt},
    {"http://a%25b/", std::nullopt},
    {"http://a<b/", std::nullopt},
    {"http://a b/", std::nullopt},
    {"http:///x", "http://x/"},  // any number of slashes before the host
    {"http://?x", std::nullopt},
    {"http://#x", std::nullopt},
    {"http://:80/", std::nullopt},
    {"http://[www.google.com]/", std::nullopt},
    // Hosts: IPv4 in any of the forms browsers read.
    {"http://0x7f.1/", "http://127.0.0.1/"},
    {"http://192.0x00A80001", "http://192.168.0.1/"},
    {"http://0Xc0.0250.01", "http://192.168.0.1/"},
    {"http://%30%78%63%30%2e%30%32%35%30.01%2e", "http://192.168.0.1/"},
    {"http://4294967295", "http://255.255.255.255/"},
    {"http://0.0.0x100/", "http://0.0.1.0/"},
    {"http://4294967296", std::nullopt},
    {"http://0xffffffff1", std::nullopt},
    {"http://192.168.0.257", std::nullopt},
    {"http://0x100.2.3.4", std::nullopt},
    {"http://1.2.3.4.5", std::nullopt},
    {"http://foo.09", std::nullopt},
    {"http://foo.0x4", std::nullopt},
    {"http://foo.09..", "http://foo.09../"},
    {"http://1.2.3.09", std::nullopt},
    // Hosts: IPv6, compressed and lower-cased.
    {"http://[::1]:8080/", "http://[::1]:8080/"},
    {"http://[1:0::]", "http://[1::]/"},
    {"http://[0:0:0:0:0:0:13.1.68.3]", "http://[::d01:4403]/"},
    {"http://[::127.0.0.1]", "http://[::7f00:1]/"},
    {"http://[2001:DB8:0:0:1:0:0:1]/", "http://[2001:db8::1:0:0:1]/"},
    {"http://[1:2:3:4:5:6:7:8]/", "http://[1:2:3:4:5:6:7:8]/"},
    {"http://[1:0:3:4:5:6:7:8]/", "http://[1:0:3:4:5:6:7:8]/"},
    {"http://[::1.2.3.]", std::nullopt},
    {"http://[::1.2.3.4.5]", std::nullopt},
    {"http://[1:2:3:4:5:6:7:8:9]/", std::nullopt},
    {"http://[::1:2:3:4:5:6:7:8]/", std::nullopt},
    {"http://[1::2::3]/", std::nullopt},
    {"http://[:1]/", std::nullopt},
    {"http://[1:]/", std::nullopt},
    {"http://[12345::]/", std::nullopt},
    {"http://[::1/", std::nullopt},
};

void ExpectResolved(const ResolveCase& row, std::string_view base) {
    EXPECT_EQ(ResolveUrl(row.href, base), row.resolved) << '"' << row.href << '"';
}

TEST(UrlResolver, ResolvesReferencesAgainstTheBase) {
    for (const ResolveCase& row : kReferenceCases) ExpectResolved(row, kBase);
}

TEST(UrlResolver, RemovesDotSegmentsAndEncodesPathsAndQueries) {
    for (const ResolveCase& row : kPathCases) ExpectResolved(row, kBase);
}

TEST(UrlResolver, ReadsUserinfoHostAndPort) {
    for (const ResolveCase& row : kAuthorityCases) ExpectResolved(row, kBase);
}

TEST(UrlResolver, SchemeRelativeReferenceTakesTheBaseScheme) {
    EXPECT_EQ(ResolveUrl("//other.org/x", "https://example.org/"), "https://other.org/x");
    EXPECT_EQ(ResolveUrl("//other.org:443/x", "https://example.org/"), "https://other.org/x");
    EXPECT_EQ(ResolveUrl("http:x", "https://example.org/a/"), "http://x/");
}

TEST(UrlResolver, BaseEndingInSlashKeepsItsLastSegment) {
    EXPECT_EQ(ResolveUrl("b", "http://h/a/"), "http://h/a/b");
    EXPECT_EQ(ResolveUrl("../b", "http://h/a/"), "http://h/b");
    EXPECT_EQ(ResolveUrl("b", "http://h"), "http://h/b");
}

TEST(UrlResolver, RefusesBasesThatAreNotHttpUrls) {
    for (const char* base : {"", "example.org/page", "/page", "ftp://example.org/", "http://",
                             "mailto:me@example.org", "http://a b/"}) {
        EXPECT_EQ(ResolveUrl("page.htm", base), std::nullopt) << base;
        EXPECT_EQ(ResolveUrl("http://example.org/", base), std::nullopt) << base;
    }
}

TEST(UrlResolver, ComparableUrlsOfTheSameResourceAreEqual) {
    struct Row {
        std::string a;
        std::string b;
    };
    const Row rows[] = {
        {"http://Site.ru:80/a%7e/%d1%81", "http://site.ru/a~/с"},
        {"https://site.ru/%41%2D%5f%2e?x=%7E", "https://site.ru/A-_.?x=~"},
        {"http://site.ru/a/./b/../c", "http://site.ru/a/c"},
        {"http://пример.рф/", "http://xn--e1afmkfd.xn--p1ai/"},
        {"http://site.ru/a#one", "http://site.ru/a#two"},
        {"http://site.ru", "http://site.ru/"},
    };
    for (const Row& row : rows) {
        const std::optional<std::string> a = ComparableUrl(row.a);
        ASSERT_TRUE(a.has_value()) << row.a;
        EXPECT_EQ(a, ComparableUrl(row.b)) << row.a << " vs " << row.b;
    }
    EXPECT_EQ(ComparableUrl("http://Site.ru:80/a%7e/%d1%81"), "http://site.ru/a~/%D1%81");
}

TEST(UrlResolver, ComparableUrlsKeepReservedEscapesApart) {
    // "%2F" inside a segment and "/" between segments are different resources, as are the
    // same bytes in different letter case outside escapes.
    EXPECT_NE(ComparableUrl("http://site.ru/a%2fb"), ComparableUrl("http://site.ru/a/b"));
    EXPECT_EQ(ComparableUrl("http://site.ru/a%2fb"), "http://site.ru/a%2Fb");
    EXPECT_NE(ComparableUrl("http://site.ru/A"), ComparableUrl("http://site.ru/a"));
    EXPECT_EQ(ComparableUrl("http://site.ru/100%"), "http://site.ru/100%");
    EXPECT_EQ(ComparableUrl("http://site.ru/%4"), "http://site.ru/%4");
    // A decoded digit after a stray "%" stays escaped: it would make an escape of its own.
    EXPECT_EQ(ComparableUrl("http://site.ru/%%44c"), "http://site.ru/%%44c");
    EXPECT_EQ(ComparableUrl("http://site.ru/%4%44"), "http://site.ru/%4%44");
    EXPECT_EQ(ComparableUrl("http://site.ru/%%7e"), "http://site.ru/%~");
}

TEST(UrlResolver, ComparableUrlRefusesWhatIsNotAnHttpUrl) {
    for (const char* url : {"", "site.ru/page", "/page", "ftp://site.ru/", "http://site.ru:x/"}) {
        EXPECT_EQ(ComparableUrl(url), std::nullopt) << url;
    }
}

}  // namespace
}  // namespace velmora
