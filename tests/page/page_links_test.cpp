#include "page/page_links.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::page {
namespace {

using namespace std::string_literals;

// What a page refers to on one line: "a href x @1; img srcset y @2; base b; #id".
std::string Facts(const PageLinks& links) {
    std::string out;
    const auto add = [&out](std::string_view fact) {
        if (!out.empty()) out += "; ";
        out += fact;
    };
    for (const PageLink& link : links.links) {
        std::string fact = std::string(LinkElementName(link.element)) + " " +
                           std::string(LinkAttributeName(link.attribute)) + " " + link.url;
        if (!link.rel.empty()) fact += " rel=" + link.rel;
        add(fact + " @" + std::to_string(link.line));
    }
    if (links.base_href) add("base " + *links.base_href);
    for (const std::string& anchor : links.anchors) add("#" + anchor);
    return out;
}

struct LinksCase {
    std::string what;
    std::string html;
    std::string facts;  // Facts() of ReadPageLinks(html, "utf-8")
};

void PrintTo(const LinksCase& row, std::ostream* out) { *out << row.what; }

class ReadPageLinksTable : public ::testing::TestWithParam<LinksCase> {};

TEST_P(ReadPageLinksTable, FindsWhatThePageRefersTo) {
    const LinksCase& row = GetParam();
    EXPECT_EQ(Facts(ReadPageLinks(row.html, "utf-8")), row.facts) << row.html;
}

const LinksCase kElements[] = {
    {"a href", "<p><a href=\"/a.htm\">a</a>", "a href /a.htm @1"},
    {"area href", "<map><area href=map.htm shape=rect></map>", "area href map.htm @1"},
    {"link href with its rel", "<link rel=\"stylesheet icon\" href=s.css><link href=n.css>",
     "link href s.css rel=stylesheet icon @1; link href n.css @1"},
    {"img src and srcset", "<img src=i.png srcset=\"i2.png 2x, i3.png 3x\">",
     "img src i.png @1; img srcset i2.png @1; img srcset i3.png @1"},
    {"image is read as img", "<image src=x.png>", "img src x.png @1"},
    {"source src and srcset",
     "<video><source src=v.webm></video><picture><source srcset='a.webp 1x, b.webp 2x'>",
     "source src v.webm @1; source srcset a.webp @1; source srcset b.webp @1"},
    {"script src", "<script src=s.js></script>", "script src s.js @1"},
    {"iframe src", "<iframe src=f.htm></iframe>", "iframe src f.htm @1"},
    {"video poster and src", "<video src=v.mp4 poster=p.jpg></video>",
     "video poster p.jpg @1; video src v.mp4 @1"},
    {"audio src", "<audio src=a.ogg></audio>", "audio src a.ogg @1"},
    {"object data", "<object data=o.svg type=image/svg+xml></object>", "object data o.svg @1"},
    {"form action", "<form action=/search method=get></form>", "form action /search @1"},
    {"meta refresh target", "<meta http-equiv=Refresh content=\"0; URL='next.htm'\">",
     "meta content next.htm @1"},
    {"a refresh that reloads the page links to it", "<meta http-equiv=refresh content=30>",
     "meta content  @1"},
    {"other attributes and elements give nothing",
     "<a name=n>x</a><img alt=x><link rel=icon><embed src=e.swf><div href=d.htm>"
     "<meta name=refresh content='0; url=x'><meta http-equiv=content-type content='0;url=y'>",
     "#n"},
    {"the first of two equal attributes counts", "<a href=first.htm HREF=second.htm>",
     "a href first.htm @1"},
    {"empty values are kept", "<a href=\"\">self</a><img src=''>", "a href  @1; img src  @1"},
    {"values are not trimmed", "<a href=\" a.htm \">", "a href  a.htm  @1"},
    {"references are decoded, legacy ones kept in URLs",
     "<a href='a.htm?x=1&amp;y=2&copy=3&#x2F;'>", "a href a.htm?x=1&y=2&copy=3/ @1"},
    {"element names in any case", "<A HREF=a.htm><IMG SRC=i.png>",
     "a href a.htm @1; img src i.png @1"},
};
INSTANTIATE_TEST_SUITE_P(Elements, ReadPageLinksTable, ::testing::ValuesIn(kElements));

const LinksCase kBasesAndAnchors[] = {
    {"the first base with an href, anywhere",
     "<head><base target=_top><base href=/first/></head><body><base href=/second/>",
     "base /first/"},
    {"a base in the body counts", "<p>text</p><base href=/late/>", "base /late/"},
    {"ids of any element and names of a elements",
     "<h1 id=top>x</h1><a name=anchor>y</a><div name=notanchor id=''></div><a name=''>",
     "#top; #anchor"},
    {"ids inside SVG count", "<svg><g id=shape></g></svg>", "#shape"},
    {"a second body only adds an id the first lacked", "<body><p>x<body id=one><body id=two>",
     "#one"},
    {"a repeated html keeps its first id", "<html id=one><html id=two>", "#one"},
    {"references in ids are decoded", "<p id='caf&eacute;'>", "#café"},
};
INSTANTIATE_TEST_SUITE_P(BasesAndAnchors, ReadPageLinksTable,
                         ::testing::ValuesIn(kBasesAndAnchors));

const LinksCase kNotLinks[] = {
    {"comments", "<!-- <a href=c.htm> --><a href=real.htm>", "a href real.htm @1"},
    {"a comment ends only at -->", "<!-- a -- > <a href=x.htm> --!><a href=y.htm>",
     "a href y.htm @1"},
    {"script text", "<script>document.write('<a href=s.htm>')</script><a href=after.htm>",
     "a href after.htm @1"},
    {"an escaped script runs past a </script> in a string",
     "<script><!--<script>'</script><a href=x.htm>'</script>--></script><a href=y.htm>",
     "a href y.htm @1"},
    {"style, title, textarea, xmp, noembed and noframes text",
     "<style><a href=1></style><title><a href=2></title><textarea><a href=3></textarea>"
     "<xmp><a href=4></xmp><noembed><a href=5></noembed><noframes><a href=6></noframes>"
     "<a href=7>",
     "a href 7 @1"},
    {"iframe content is text, its src a link", "<iframe src=f.htm><a href=x.htm></iframe>",
     "iframe src f.htm @1"},
    {"template content, nested templates included",
     "<template id=t><a href=t.htm id=in><template><img src=n.png></template>"
     "<img src=still.png></template><a href=out.htm>",
     "a href out.htm @1; #t"},
    {"a base in a template is none", "<template><base href=/t/></template><base href=/b/>",
     "base /b/"},
    {"script text inside a template hides its end tag",
     "<template><script>'</template><a href=x.htm>'</script></template><a href=y.htm>",
     "a href y.htm @1"},
    {"SVG's own links are not HTML elements",
     "<svg><a href=svg.htm><image href=i.png/></a><script href=s.js></script></svg>"
     "<a href=html.htm>",
     "a href html.htm @1"},
    {"an HTML element leaves SVG", "<svg><g><img src=out.png><a href=x.htm>",
     "img src out.png @1; a href x.htm @1"},
    {"HTML inside foreignObject",
     "<svg><foreignObject><a href=in.htm></foreignObject>"
     "<a href=svg.htm></svg>",
     "a href in.htm @1"},
    {"CDATA is text only inside SVG",
     "<svg><![CDATA[ > <a href=1> ]]></svg><![CDATA[ > <a href=2> ]]>", "a href 2 @1"},
    {"plaintext ends all markup", "<plaintext><a href=x.htm>", ""},
    {"a form inside an open form is dropped",
     "<form action=a><form action=b id=b></form><form action=c>",
     "form action a @1; form action c @1"},
    {"only the first refresh a browser performs counts",
     "<meta http-equiv=refresh content=soon><meta http-equiv=refresh content='1;url=a'>"
     "<meta http-equiv=refresh content='2;url=b'>",
     "meta content a @1"},
    {"a tag cut off by the end is dropped", "<a href=a.htm><img src=cut.png", "a href a.htm @1"},
};
INSTANTIATE_TEST_SUITE_P(NotLinks, ReadPageLinksTable, ::testing::ValuesIn(kNotLinks));

// Links a browser without scripts follows: a crawler that runs none follows them too.
TEST(ReadPageLinks, ReadsNoscriptAsMarkup) {
    EXPECT_EQ(Facts(ReadPageLinks("<head><noscript><link rel=stylesheet href=n.css></noscript>"
                                  "</head><body><noscript><img src=pixel.gif></noscript>",
                                  "")),
              "link href n.css rel=stylesheet @1; img src pixel.gif @1");
}

TEST(ReadPageLinks, CountsLinesAsTheInputStreamDoes) {
    const std::string page =
        "<p>\n<a href=lf.htm>\r\n<a href=crlf.htm>\r<a href=cr.htm>\n\n<a\nhref=split.htm>"
        "<!-- \n --><script>\n</script><a href=after.htm>";
    EXPECT_EQ(Facts(ReadPageLinks(page, "")),
              "a href lf.htm @2; a href crlf.htm @3; a href cr.htm @4; a href split.htm @6; "
              "a href after.htm @9");
}

TEST(ReadPageLinks, DecodesNewlinesInValues) {
    EXPECT_EQ(ReadPageLinks("<a href='a\r\nb\rc'>", "").links.at(0).url, "a\nb\nc");
}

struct EncodingCase {
    std::string what;
    std::string page;
    std::string charset;  // PageHead::charset's label
    std::string url;      // the first link's URL
};

void PrintTo(const EncodingCase& row, std::ostream* out) { *out << row.what; }

class ReadPageLinksEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(ReadPageLinksEncoding, GivesUtf8) {
    const EncodingCase& row = GetParam();
    const PageLinks links = ReadPageLinks(row.page, row.charset);
    ASSERT_FALSE(links.links.empty()) << row.what;
    EXPECT_EQ(links.links[0].url, row.url);
}

const EncodingCase kEncodings[] = {
    {"windows-1251", "<a href='/\xF1\xF2\xF0.htm'>", "windows-1251", "/стр.htm"},
    {"windows-1251 by another label", "<a href='/\xF1\xF2\xF0.htm'>", "cp1251", "/стр.htm"},
    {"a reference stands for its character in windows-1251", "<a href='/&#1103;\xFF.htm'>",
     "windows-1251", "/яя.htm"},
    {"KOI8-R", "<a href='/\xD3\xD4\xD2.htm'>", "koi8-r", "/стр.htm"},
    {"UTF-8", "<a href='/стр.htm'>", "utf-8", "/стр.htm"},
    {"a UTF-16 label reads as UTF-8", "<a href='/стр.htm'>", "utf-16le", "/стр.htm"},
    {"bytes UTF-8 does not map", "<a href='/a\xFF.htm'>", "utf-8", "/a\xEF\xBF\xBD.htm"},
    {"no label, valid UTF-8", "<a href='/стр.htm'>", "", "/стр.htm"},
    {"no label, not UTF-8: windows-1252", "<a href='/caf\xE9.htm'>", "", "/café.htm"},
    {"a label the standard does not know", "<a href='/caf\xE9.htm'>", "klingon", "/café.htm"},
    {"a UTF-8 byte-order mark over the label", "\xEF\xBB\xBF<a href='/стр.htm'>", "windows-1251",
     "/стр.htm"},
    {"UTF-16LE with its mark", "\xFF\xFE<\0a\0 \0h\0r\0e\0f\0=\0\x11\x04.\0h\0t\0m\0>\0"s, "",
     "Б.htm"},
    {"UTF-16BE with its mark", "\xFE\xFF\0<\0a\0 \0h\0r\0e\0f\0=\x04\x42\0>"s, "", "т"},
};
INSTANTIATE_TEST_SUITE_P(Encodings, ReadPageLinksEncoding, ::testing::ValuesIn(kEncodings));

TEST(ReadPageLinks, FindsTheCharsetAsTheHeadReaderDoes) {
    const std::string page =
        "<html><head><meta charset=windows-1251></head><body><a href='/\xF1\xF2\xF0.htm'>";
    EXPECT_EQ(ReadPageLinks(page).links.at(0).url, "/стр.htm");
    // A charset declared in the body is none.
    EXPECT_EQ(ReadPageLinks("<p>x<meta charset=koi8-r><a href='/\xD3.htm'>").links.at(0).url,
              "/\xC3\x93.htm");
}

struct SrcsetCase {
    std::string srcset;
    std::vector<std::string_view> urls;
};

void PrintTo(const SrcsetCase& row, std::ostream* out) { *out << row.srcset; }

class SrcsetUrlsTable : public ::testing::TestWithParam<SrcsetCase> {};

TEST_P(SrcsetUrlsTable, SplitsAsTheStandardDoes) {
    EXPECT_EQ(SrcsetUrls(GetParam().srcset), GetParam().urls);
}

const SrcsetCase kSrcsets[] = {
    {"a.png", {"a.png"}},
    {"a.png 1x, b.png 2x", {"a.png", "b.png"}},
    {" \n a.png 100w,b.png   200w , ", {"a.png", "b.png"}},
    {"a.png,b.png", {"a.png,b.png"}},  // a comma inside a URL is part of it
    {"a.png,, ,b.png 2x,,", {"a.png", "b.png"}},
    {"data:image/png;base64,AAA= 1x, b.png", {"data:image/png;base64,AAA=", "b.png"}},
    {"a.png 2x 3x, b.png", {"b.png"}},
    {"a.png 100w 2x, b.png", {"b.png"}},
    {"a.png 0w, b.png 100w", {"b.png"}},
    {"a.png -1x, b.png -0x", {"b.png"}},
    {"a.png 1.5x, b.png .5x, c.png 1e1x", {"a.png", "b.png", "c.png"}},
    {"a.png 1.x, b.png x, c.png 1e, d.png", {"d.png"}},
    {"a.png 100w 50h, b.png 50h", {"a.png"}},
    {"a.png 100w 50h 60h", {}},
    {"a.png foo, b.png", {"b.png"}},
    {"a.png (1x, 2x) 1x, b.png", {"b.png"}},
    {"a.png 1x (", {}},
    {"", {}},
    {" , , ", {}},
};
INSTANTIATE_TEST_SUITE_P(Srcsets, SrcsetUrlsTable, ::testing::ValuesIn(kSrcsets));

struct RefreshCase {
    std::string content;
    std::optional<std::string_view> url;
};

void PrintTo(const RefreshCase& row, std::ostream* out) { *out << row.content; }

class RefreshUrlTable : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(RefreshUrlTable, ReadsAsTheStandardDoes) {
    EXPECT_EQ(RefreshUrl(GetParam().content), GetParam().url);
}

const RefreshCase kRefreshes[] = {
    {"5", ""},
    {"  3  ", ""},
    {"0; url=next.htm", "next.htm"},
    {"0;URL='next.htm'", "next.htm"},
    {"0, Url = \"n.htm\" rest", "n.htm"},
    {"0; url='open.htm", "open.htm"},
    {"0; next.htm", "next.htm"},
    {"0 'q.htm'", "q.htm"},
    {"0; urlx.htm", "urlx.htm"},
    {"0; u.htm", "u.htm"},
    {"0; url x.htm", "url x.htm"},
    {".5; url=a", "a"},
    {"1.5.5; url=a", "a"},
    {"5;", ""},
    {"soon; url=a", std::nullopt},
    {"5x; url=a", std::nullopt},
    {"-1; url=a", std::nullopt},
    {"", std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Refreshes, RefreshUrlTable, ::testing::ValuesIn(kRefreshes));

}  // namespace
}  // namespace velmora::page
