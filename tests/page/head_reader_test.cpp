/*
 * Feeds small pages to ReadPageHead and compares the facts it gathers with an expected line of
 * text. Rows of tables drive parameterized tests: Facts() or DateFacts() flattens the HeadScan,
 * and the closing word, complete or incomplete, tells whether the reader knows that the head is
 * over. Single tests cover UTF-16 input, the bounds of the given view, and input built to slow a
 * reader down. The last tables go around the page reader: StatedModificationTime gets a PageHead
 * filled by hand, and AppendCharRef gets a bare reference.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "page/char_refs.h"
#include "page/page_head.h"
#include "page/page_stated_date.h"

namespace velmora::page {
namespace {

using namespace std::string_literals;

// A head's facts on one line, so a table row shows input and outcome side by side.
std::string Facts(const HeadScan& scan) {
    // Facts are grouped by kind in a fixed order, not in page order, so a link that precedes a
    // meta is still printed after it. Stated dates and JSON-LD are left to DateFacts().
    std::string out;
    const auto add = [&out](std::string_view fact) {
        // The separator goes before every fact but the first, so the line neither starts nor ends
        // with one.
        if (!out.empty()) out += "; ";
        out += fact;
    };
    for (const NamedMeta& meta : scan.head.metas) add("meta " + meta.name + "=" + meta.content);
    for (const std::string& refresh : scan.head.refreshes) add("refresh " + refresh);
    for (const std::string& canonical : scan.head.canonicals) add("canonical " + canonical);
    for (const AlternateLink& link : scan.head.alternates) {
        add("alternate " + link.hreflang + " " + link.href);
    }
    if (scan.head.base_href) add("base " + *scan.head.base_href);
    // Left out when empty, so rows that are not about the charset need not mention it.
    if (!scan.head.charset.empty()) add("charset " + scan.head.charset);
    // Always added, so even a page without facts gives a line that can be checked.
    add(scan.complete ? "complete" : "incomplete");
    return out;
}

// One row: a page and the line it must give. The page is a std::string, so it can hold a NUL byte.
struct HeadCase {
    std::string what;
    std::string html;
    std::string facts;  // Facts() of ReadPageHead(html, /*whole_file=*/false)
};

// Found by gtest through argument-dependent lookup; a failing row is then named by its description
// instead of a dump of its members.
void PrintTo(const HeadCase& row, std::ostream* out) { *out << row.what; }

// Shared by several tables below. Each instantiation needs its own prefix, which also tells in a
// test's name which table the row came from.
class ReadPageHeadTable : public ::testing::TestWithParam<HeadCase> {};

TEST_P(ReadPageHeadTable, FindsTheHeadsFacts) {
    const HeadCase& row = GetParam();
    // With false the page may be only the start of a file, so a head that has not visibly ended
    // must come out as incomplete.
    EXPECT_EQ(Facts(ReadPageHead(row.html, false)), row.facts) << row.html;
}

// A second meta is the probe in many rows: if b is missing and the line says complete, the reader
// stopped between the two. Input that could still go either way must not end the head: "&#3" may
// continue as "&#32;", a blank that keeps the head open, or as "&#33;", which is text and ends it.
const HeadCase kHeadEnds[] = {
    {"the usual page", "<!DOCTYPE html><html><head><meta name=robots content=noindex></head><body>",
     "meta robots=noindex; complete"},
    {"body ends the head", "<head><meta name=a content=1><body><meta name=b content=2>",
     "meta a=1; complete"},
    {"frameset ends the head", "<meta name=a content=1><frameset><meta name=b content=2>",
     "meta a=1; complete"},
    {"non-blank text ends the head", "<meta name=a content=1>x<meta name=b content=2>",
     "meta a=1; complete"},
    {"a lone < is text", "<meta name=a content=1>< <meta name=b content=2>", "meta a=1; complete"},
    {"a reference to a blank is blank", "<meta name=a content=1>&#32;&Tab;<meta name=b content=2>",
     "meta a=1; meta b=2; incomplete"},
    {"a reference to a letter is text", "<meta name=a content=1>&#65;<meta name=b content=2>",
     "meta a=1; complete"},
    {"an element of the body ends the head", "<meta name=a content=1><div><meta name=b content=2>",
     "meta a=1; complete"},
    {"text before any head gives an empty head", "Hi<meta name=a content=1>", "complete"},
    {"blanks, comments and the DOCTYPE keep it",
     "\n <!DOCTYPE html>\n<!-- x --><html>\n<head>\n<meta name=a content=1>\n<!--y-->\n",
     "meta a=1; incomplete"},
    {"</body> ends the head", "<head><meta name=a content=1></body><meta name=b content=2>",
     "meta a=1; complete"},
    {"</br> ends the head", "<head><meta name=a content=1></br><meta name=b content=2>",
     "meta a=1; complete"},
    {"other end tags are ignored", "<head></p></div></template><meta name=a content=1>",
     "meta a=1; incomplete"},
    {"a second <head> and <html> are ignored", "<html><head><html><head><meta name=a content=1>",
     "meta a=1; incomplete"},
    {"head elements after </head> go into it",
     "<head></head>\n<!--c--><meta name=a content=1><link rel=canonical href=/c><title>t</title>"
     "<meta name=b content=2></head><body>",
     "meta a=1; meta b=2; canonical /c; complete"},
    {"text after </head> ends it", "<head></head>x<meta name=a content=1>", "complete"},
    {"noscript after </head> ends it", "<head></head><noscript><meta name=a content=1>",
     "complete"},
    {"an implied head is a head", "<meta name=a content=1></head><meta name=b content=2><p>",
     "meta a=1; meta b=2; complete"},
    {"input that ends in the head is incomplete", "<head><meta name=a content=1>",
     "meta a=1; incomplete"},
    {"a tag cut off by the end is dropped", "<head><meta name=a content=1><meta name=b content=2",
     "meta a=1; incomplete"},
    {"a cut-off < is not text", "<head><meta name=a content=1><", "meta a=1; incomplete"},
    {"a cut-off </ is not text", "<head><meta name=a content=1></", "meta a=1; incomplete"},
    {"a cut-off reference is undecided", "<head><meta name=a content=1>&#3",
     "meta a=1; incomplete"},
};
INSTANTIATE_TEST_SUITE_P(HeadEnds, ReadPageHeadTable, ::testing::ValuesIn(kHeadEnds));

// Here the meta after the construct is the probe: b appears only if the reader left the comment,
// script or template at the right place. In "<!--<script></script><body>--></script>" the first
// end tag only leaves the double escape, so the body tag is still script text and the last end tag
// closes the script. A DOCTYPE ends at its first >, even a quoted one, so the rest of "a>b" is
// text and ends the head with no facts.
const HeadCase kTextStates[] = {
    {"tags inside a comment are not tags",
     "<!-- <meta name=a content=1> <body> --><meta name=b content=2>", "meta b=2; incomplete"},
    {"comment ends: --!>, <!-->, <!--->",
     "<!-- a --!><!--><!---><!-- -- - --><meta name=b content=2>", "meta b=2; incomplete"},
    {"a comment without its end", "<head><!-- <body>", "incomplete"},
    {"bogus comments: <? and </1", "<?xml version=1.0?></1 x><meta name=b content=2>",
     "meta b=2; incomplete"},
    {"CDATA outside SVG is a bogus comment", "<head><![CDATA[ x ]]><meta name=b content=2>",
     "meta b=2; incomplete"},
    {"a DOCTYPE ends at its >", "<!DOCTYPE html PUBLIC \"a>b\"><meta name=b content=2>",
     "complete"},
    {"</head> in a script string",
     "<head><script>var s = \"</head><body>\";</script><meta name=b content=2>",
     "meta b=2; incomplete"},
    {"</script> ends a script whatever its case",
     "<head><script>x</SCRIPT ><meta name=b content=2>", "meta b=2; incomplete"},
    {"</scripts> does not end a script",
     "<head><script>x</scripts><body></script><meta name=b content=2>", "meta b=2; incomplete"},
    {"escaped script: <!-- hides nothing from </script>",
     "<head><script><!-- x </script><meta name=b content=2>", "meta b=2; incomplete"},
    {"double-escaped script: <!--<script> hides </script>",
     "<head><script><!--<script></script><body>--></script><meta name=b content=2>",
     "meta b=2; incomplete"},
    {"double escape ends with </script> inside it",
     "<head><script><!--<script>x</script>--></script><meta name=b content=2>",
     "meta b=2; incomplete"},
    {"--> leaves the escape", "<head><script><!-- --><script></script><meta name=b content=2>",
     "meta b=2; incomplete"},
    {"<scripts> does not double-escape",
     "<head><script><!--<scripts></script><meta name=b content=2>", "meta b=2; incomplete"},
    {"a title is text up to </title>", "<title>a </head><body> b</title><meta name=b content=2>",
     "meta b=2; incomplete"},
    {"a title ends at </title with attributes>", "<title>a</title x='>'><meta name=b content=2>",
     "meta b=2; incomplete"},
    {"a style is text", "<style>p{}</head><body></style><meta name=b content=2>",
     "meta b=2; incomplete"},
    {"noscript content is text, not the head's",
     "<head><noscript><meta name=a content=1><img></noscript><meta name=b content=2>",
     "meta b=2; incomplete"},
    {"noframes content is text", "<noframes><body></noframes><meta name=b content=2>",
     "meta b=2; incomplete"},
    {"a self-closed title still holds text", "<title/><meta name=a content=1></title><p>",
     "complete"},
    {"textarea ends the head", "<head><textarea><meta name=a content=1></textarea>", "complete"},
    {"template content is not the head's",
     "<template><meta name=a content=1><body><template></template><textarea></template>"
     "</textarea></template><meta name=b content=2>",
     "meta b=2; incomplete"},
    {"CDATA in SVG inside a template",
     "<template><svg><![CDATA[</template>]]></svg></template><meta name=b content=2>",
     "meta b=2; incomplete"},
    {"a script in SVG is not raw text", "<template><svg><script></template><meta name=b content=2>",
     "meta b=2; incomplete"},
    {"plaintext in a template never ends", "<template><plaintext></template><body>", "incomplete"},
};
INSTANTIATE_TEST_SUITE_P(TextStates, ReadPageHeadTable, ::testing::ValuesIn(kTextStates));

// Some rows turn on one character. In CONTENT=y/> the slash belongs to the unquoted value, and in
// "=name=a" the first = is part of the attribute's name, so that meta is named by the later
// name=b. "&notit;" stays as written because a letter follows the shorter "&not" inside a value.
// The row with NUL needs the s suffix: as a plain literal the page would end at the x.
const HeadCase kAttributes[] = {
    {"quoting styles and order",
     "<meta content=\"a b\" name='Robots'><meta NAME=x CONTENT=y/><meta name=\"e\"content=''>",
     "meta robots=a b; meta x=y/; meta e=; incomplete"},
    {"the first of two equal attributes counts", "<meta name=a name=b content=1 CONTENT=2>",
     "meta a=1; incomplete"},
    {"uppercase tags and self-closing", "<META NAME=A CONTENT=1 /><LINK REL=CANONICAL HREF=/x/>",
     "meta a=1; canonical /x/; incomplete"},
    {"an attribute without a value", "<meta name content=1><meta name=a content>",
     "meta =1; meta a=; incomplete"},
    {"a meta without content is not a named meta", "<meta name=a><meta content=1>", "incomplete"},
    {"= starts a name before a name", "<meta =name=a name=b content=1>", "meta b=1; incomplete"},
    {"a quoted > is part of the value", "<meta name='a>b' content=\"<body>\">",
     "meta a>b=<body>; incomplete"},
    {"newlines inside values", "<meta name=a content=\"x\r\ny\rz\">", "meta a=x\ny\nz; incomplete"},
    {"references in values",
     "<meta name=a content=\"&amp;&lt;&#x41;&#65;&copy&notin;&notit;&NotNestedGreaterGreater;\">",
     "meta a=&<AA\xC2\xA9\xE2\x88\x89&notit;\xE2\xAA\xA2\xCC\xB8; incomplete"},
    {"legacy references before = or a letter stay",
     "<link rel=canonical href=\"/?a=1&copy=2&ampx&amp=&amp;=\">",
     "canonical /?a=1&copy=2&ampx&amp=&=; incomplete"},
    {"numbers the standard replaces",
     "<meta name=a content='&#0;&#x80;&#x9F;&#xD800;&#x110000;&#99999999999;&#x81;'>",
     "meta a=\xEF\xBF\xBD\xE2\x82\xAC\xC5\xB8\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xC2\x81; "
     "incomplete"},
    {"not references", "<meta name=a content='& &# &#x; &nosuch; &'>",
     "meta a=& &# &#x; &nosuch; &; incomplete"},
    {"NUL in a value", "<meta name=a content='x\0y'>"s, "meta a=x\xEF\xBF\xBDy; incomplete"},
    {"values keep the file's bytes", "<meta name=\xC8\xCC\xDF content='\xCF\xF0&amp;'>",
     "meta \xC8\xCC\xDF=\xCF\xF0&; incomplete"},
    {"a name is lower-cased, a content is not", "<meta name='ROBOTS' content='NoIndex'>",
     "meta robots=NoIndex; incomplete"},
};
INSTANTIATE_TEST_SUITE_P(Attributes, ReadPageHeadTable, ::testing::ValuesIn(kAttributes));

// Charsets are trimmed and lower-cased, and the first one counts, but a byte-order mark goes
// before any meta: the page that starts with one and then declares koi8-r is utf-8. Two bytes of a
// cut-off mark must not pass for text, which would end the head and give complete.
const HeadCase kFacts[] = {
    {"refresh", "<meta http-equiv=Refresh content='5; url=/next'><meta http-equiv=refresh>",
     "refresh 5; url=/next; incomplete"},
    {"rel tokens",
     "<link rel=Canonical href=/a><link rel=' alternate\tcanonical ' hreflang=de "
     "href=/de><link rel=alternate href=/no-lang><link rel=canonicalx href=/no>",
     "canonical /a; canonical /de; alternate de /de; incomplete"},
    {"a link without href", "<link rel=canonical>", "incomplete"},
    {"the first base with href", "<base target=_top><base href=/one/><base href=/two/>",
     "base /one/; incomplete"},
    {"meta charset", "<meta charset=' UTF-8 '><meta charset=koi8-r>", "charset utf-8; incomplete"},
    {"http-equiv content-type",
     "<meta http-equiv=Content-Type content='text/html; charset=Windows-1251'>",
     "charset windows-1251; incomplete"},
    {"a charset in the body does not count", "<body><meta charset=koi8-r>", "complete"},
    {"a UTF-8 byte-order mark", "\xEF\xBB\xBF<meta charset=koi8-r><meta name=a content=1>",
     "meta a=1; charset utf-8; incomplete"},
    {"a cut-off byte-order mark", "\xEF\xBB", "incomplete"},
};
INSTANTIATE_TEST_SUITE_P(Facts, ReadPageHeadTable, ::testing::ValuesIn(kFacts));

// Writes a byte-order mark and then two bytes for each code unit. U+044F becomes 04 4F in
// big-endian order and 4F 04 in little-endian order. A character beyond U+FFFF is already two
// units in the input, so each half is written on its own.
std::string Utf16(std::u16string_view text, bool big_endian) {
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out += big_endian ? high : low;
        out += big_endian ? low : high;
    }
    return out;
}

TEST(ReadPageHead, DecodesUtf16AfterItsByteOrderMark) {
    // Mixes characters that take one, two and four bytes in UTF-8 with a reference. The declared
    // koi8-r must lose to the byte-order mark.
    const std::u16string page =
        u"<head><meta charset=koi8-r><meta name=\u044F content=\"\u00E9&amp;\U0001F600\"><body>";
    for (const bool big_endian : {false, true}) {
        const HeadScan scan = ReadPageHead(Utf16(page, big_endian), false);
        // The facts come back in UTF-8 whatever the page's byte order: U+044F is D1 8F and
        // U+1F600, a surrogate pair in the page, is F0 9F 98 80. Only the charset tells the two
        // runs apart.
        EXPECT_EQ(Facts(scan), big_endian ? "meta \xD1\x8F=\xC3\xA9&\xF0\x9F\x98\x80; charset "
                                            "utf-16be; complete"
                                          : "meta \xD1\x8F=\xC3\xA9&\xF0\x9F\x98\x80; charset "
                                            "utf-16le; complete");
    }
}

// The same bytes can be incomplete as the start of a file and complete as a whole one, since
// nothing more can follow. The empty page shows both sides.
TEST(ReadPageHead, WholeFileIsCompleteWhereverTheHeadStops) {
    EXPECT_EQ(Facts(ReadPageHead("<head><meta name=a content=1>", true)), "meta a=1; complete");
    EXPECT_EQ(Facts(ReadPageHead("<head><meta name=a content=1><", true)), "meta a=1; complete");
    EXPECT_EQ(Facts(ReadPageHead("", true)), "complete");
    EXPECT_EQ(Facts(ReadPageHead("", false)), "incomplete");
}

TEST(ReadPageHead, NeverReadsPastTheGivenBytes) {
    // The view ends inside the tag; the bytes after it must not complete the tag.
    const std::string page = "<head><meta name=a content=1><meta name=b content=2>";
    // Only the closing > is cut from the view, yet it still lies in memory right behind it. A
    // reader that looked one byte too far would find the tag whole and report b.
    const HeadScan scan = ReadPageHead(std::string_view(page).substr(0, page.size() - 1), false);
    EXPECT_EQ(Facts(scan), "meta a=1; incomplete");
}

// Adversarial inputs that a re-scanning reader takes quadratic time on; each is a few MB, so a
// quadratic reader would not finish in any test timeout.
TEST(ReadPageHead, StaysLinearOnAdversarialInput) {
    // The cases repeat one to four bytes n, n / 2 or fewer times, which keeps each page at about
    // two million bytes or less.
    const std::size_t n = 2 * 1024 * 1024;
    const std::string cases[] = {
        "<template>" + std::string(n, '<'),
        "<head><!--" + std::string(n, '-') + "x",
        "<head><!--" + std::string(n / 2, '<') + std::string(n / 2, '!'),
        "<head><script>" + std::string(n, '<'),
        "<head><script><!--" + std::string(n / 4, '<') + std::string(n / 4, '-'),
        "<head><script><!--<script>" + std::string(n, '-'),
        "<head><title>" + std::string(n / 8, '<') + "</titl" + std::string(n / 8, '<'),
        "<head><meta " + std::string(n, 'a'),
        "<head><meta a=" + std::string(n, '&'),
        "<head><meta a='" + std::string(n / 2, '&') + "&amp" + std::string(n / 2, 'a') + "'>",
        "<head>" + std::string(n, ' ') + "&",
        "<template>" + std::string(n / 3, '&') + "<",
        "<template>" + std::string(n / 4, '<') + "<svg>" + std::string(n / 4, '<'),
    };
    // The pages repeat a character that might begin something, such as < for a tag, - for a
    // comment's end or & for a reference. Going back to the start of the run, or ahead to its end,
    // for each of them would multiply the work by the length of the run.
    for (const std::string& page : cases) {
        // None of the pages reaches the end of its head, so incomplete is the right answer for
        // each. The message shows only the first 30 bytes, not megabytes.
        EXPECT_FALSE(ReadPageHead(page, false).complete) << page.substr(0, 30);
    }
}

// The dates a head states, on one line.
std::string DateFacts(const HeadScan& scan) {
    // Dates from metas keep their document order across kinds, while JSON-LD texts follow after
    // all of them wherever their scripts stood.
    std::string out;
    const auto add = [&out](std::string_view fact) {
        if (!out.empty()) out += "; ";
        out += fact;
    };
    for (const PageHead::StatedDate& date : scan.head.stated_dates) {
        // There is no default label, so a kind added to the enum prints nothing here until it gets
        // its own case.
        switch (date.kind) {
            case PageHead::StatedDate::Kind::kArticleModified:
                add("article " + date.text);
                break;
            case PageHead::StatedDate::Kind::kOgUpdated:
                add("og " + date.text);
                break;
            case PageHead::StatedDate::Kind::kItempropModified:
                add("itemprop " + date.text);
                break;
        }
    }
    // An empty script still prints "json-ld " with nothing behind it, which keeps it apart from no
    // script at all.
    for (const std::string& script : scan.head.json_ld) add("json-ld " + script);
    add(scan.complete ? "complete" : "incomplete");
    return out;
}

// Unlike HeadCase, a row says whether its page is a whole file, because a script that is cut off
// depends on it.
struct DateCase {
    std::string what;
    std::string html;
    bool whole_file;
    std::string facts;  // DateFacts() of ReadPageHead(html, whole_file, kRobots, dates)
};

// Names a failing row by its description.
void PrintTo(const DateCase& row, std::ostream* out) { *out << row.what; }

class StatedDatesTable : public ::testing::TestWithParam<DateCase> {};

TEST_P(StatedDatesTable, GathersTheHeadsOwnDates) {
    const DateCase& row = GetParam();
    // Dates are asked for together with kRobots, so these rows also show that limiting the named
    // metas does not hold back the metas that state dates.
    const HeadScan scan = ReadPageHead(row.html, row.whole_file, MetaNames::kRobots, true);
    EXPECT_EQ(DateFacts(scan), row.facts) << row.html;
}

// The first row has its script before the metas, yet json-ld is printed last; only the metas show
// document order. A property must match as a whole after trimming, so 'og:updated_time x' gives
// nothing, whereas itemprop may hold other tokens. References are decoded in a content value but
// not in a script: "2024&#x2D;05&amp;" becomes "2024-05&", and the script keeps its "&amp;".
const DateCase kDateForms[] = {
    {"each form in document order",
     "<head><script type=application/ld+json>{\"a\":1}</script>"
     "<meta itemprop=dateModified content=3><meta property=og:updated_time content=2>"
     "<meta property=article:modified_time content=1></head><body>",
     false, "itemprop 3; og 2; article 1; json-ld {\"a\":1}; complete"},
    {"upper-case names and values, blanks around them",
     "<META PROPERTY=' ARTICLE:Modified_Time\n' CONTENT=1><Meta ItemProp=DATEMODIFIED Content=2>"
     "<SCRIPT TYPE=' Application/LD+JSON '>x</SCRIPT>",
     false, "article 1; itemprop 2; json-ld x; incomplete"},
    {"itemprop among other tokens", "<meta itemprop='datePublished dateModified' content=1>", false,
     "itemprop 1; incomplete"},
    {"references in content are decoded, script text is raw",
     "<meta property=og:updated_time content='2024&#x2D;05&amp;'>"
     "<script type=application/ld+json>&amp;<b></script>",
     false, "og 2024-05&; json-ld &amp;<b>; incomplete"},
    {"other properties, metas without content",
     "<meta property=article:published_time content=1><meta property=og:updated_time>"
     "<meta name=dateModified content=2><meta property='og:updated_time x' content=3>",
     false, "incomplete"},
    {"property wins over itemprop on one meta",
     "<meta itemprop=dateModified property=og:updated_time content=1>", false, "og 1; incomplete"},
    {"other scripts are not JSON-LD",
     "<script type=text/javascript>a</script><script>b</script>"
     "<script type=application/ld+json>c</script><script type='application/ld+json x'>d</script>",
     false, "json-ld c; incomplete"},
    {"an empty script", "<script type=application/ld+json></script>", false,
     "json-ld ; incomplete"},
    {"a script hides tags", "<script type=application/ld+json>{\"a\":\"</head>\"}</script>", false,
     "json-ld {\"a\":\"</head>\"}; incomplete"},
    {"dates after </head> still go into the head",
     "<head></head><meta property=og:updated_time content=1>"
     "<script type=application/ld+json>j</script><body>",
     false, "og 1; json-ld j; complete"},
};
INSTANTIATE_TEST_SUITE_P(Forms, StatedDatesTable, ::testing::ValuesIn(kDateForms));

// Several rows state a second date in the head proper. Its value, 2, must appear without the 1,
// which shows that the hidden date was skipped and that reading went on after it.
const DateCase kDatesOutsideTheHead[] = {
    {"after <body>",
     "<head></head><body><meta property=og:updated_time content=1>"
     "<script type=application/ld+json>j</script>",
     false, "complete"},
    {"after text that ends the head",
     "<meta property=og:updated_time content=1>x<meta property=og:updated_time content=2>", false,
     "og 1; complete"},
    {"inside noscript",
     "<head><noscript><meta property=og:updated_time content=1></noscript>"
     "<meta property=og:updated_time content=2>",
     false, "og 2; incomplete"},
    {"inside template",
     "<template><meta itemprop=dateModified content=1><script type=application/ld+json>j"
     "</script></template><meta itemprop=dateModified content=2>",
     false, "itemprop 2; incomplete"},
    {"inside an SVG island in a template",
     "<template><svg><meta property=og:updated_time content=1></svg></template>", false,
     "incomplete"},
    {"in a comment", "<!-- <meta property=og:updated_time content=1> -->", false, "incomplete"},
};
INSTANTIATE_TEST_SUITE_P(Outside, StatedDatesTable, ::testing::ValuesIn(kDatesOutsideTheHead));

// The same kind of ending is tried both ways. As the start of a file, "j</script" may still become
// an end tag, so the script is withheld entirely and not reported in part. As a whole file,
// "j</scrip" is all script text, while "j</script " has already begun an end tag: the tag is
// dropped and "j" remains. A script that was closed earlier is kept even when the next one is cut
// off.
const DateCase kCutOffScripts[] = {
    {"a cut-off script could still go on", "<script type=application/ld+json>{\"a\":", false,
     "incomplete"},
    {"a cut-off end tag could still go on", "<script type=application/ld+json>j</script", false,
     "incomplete"},
    {"an end tag without its > could still go on", "<script type=application/ld+json>j</script ",
     false, "incomplete"},
    {"a whole file's last script runs to its end", "<script type=application/ld+json>j</scrip",
     true, "json-ld j</scrip; complete"},
    {"a whole file's end tag without its > is dropped",
     "<script type=application/ld+json>j</script ", true, "json-ld j; complete"},
    {"a whole file that ends at the start tag", "<script type=application/ld+json>", true,
     "json-ld ; complete"},
    {"a cut-off script after a whole one",
     "<script type=application/ld+json>a</script><script type=application/ld+json>b", false,
     "json-ld a; incomplete"},
};
INSTANTIATE_TEST_SUITE_P(CutOff, StatedDatesTable, ::testing::ValuesIn(kCutOffScripts));

TEST(ReadPageHead, GathersDatesOnlyWhenAsked) {
    const std::string page =
        "<meta name=robots content=noindex><meta name=a content=1>"
        "<meta property=og:updated_time content=2024-05-01>"
        "<script type=application/ld+json>{}</script>";
    // Leaves out the last argument, so this also pins its default: no dates.
    const HeadScan plain = ReadPageHead(page, false, MetaNames::kRobots);
    EXPECT_TRUE(plain.head.stated_dates.empty());
    EXPECT_TRUE(plain.head.json_ld.empty());
    // Asking for dates changes nothing else the head gives.
    const HeadScan with_dates = ReadPageHead(page, false, MetaNames::kRobots, true);
    // Facts() prints no dates, so equal lines mean that the metas, links, charset and completeness
    // are the same in both scans.
    EXPECT_EQ(Facts(with_dates), Facts(plain));
    EXPECT_EQ(DateFacts(with_dates), "og 2024-05-01; json-ld {}; incomplete");
}

// Script text is kept raw as far as references go, but it is still converted from UTF-16: U+044F
// in the script comes out as the UTF-8 bytes D1 8F, like the meta's U+00E9 as C3 A9.
TEST(ReadPageHead, GathersDatesFromAUtf16Page) {
    const std::u16string page =
        u"<meta property=og:updated_time content=\u00E9><script type=application/ld+json>"
        u"\u044F</script><body>";
    EXPECT_EQ(DateFacts(ReadPageHead(Utf16(page, false), false, MetaNames::kAll, true)),
              "og \xC3\xA9; json-ld \xD1\x8F; complete");
}

// Describes a head by its stated dates alone, with no HTML involved, so a failure here points at
// the choice of the date and not at the page reader.
struct StatedCase {
    std::string what;
    std::vector<std::pair<PageHead::StatedDate::Kind, std::string>> metas;
    std::vector<std::string> json_ld;
    // Seconds since the Unix epoch in UTC, or nothing when no stated date parses.
    std::optional<std::int64_t> time;
    // How many stated dates were tried and failed before one was taken, or in all if none was.
    int unparsed;
};

// Names a failing row by its description.
void PrintTo(const StatedCase& row, std::ostream* out) { *out << row.what; }

class StatedModificationTable : public ::testing::TestWithParam<StatedCase> {};

TEST_P(StatedModificationTable, TakesTheFirstDateThatParses) {
    const StatedCase& row = GetParam();
    PageHead head;
    // Keeps the row's order, which stands for document order; the kinds are deliberately not
    // sorted here.
    for (const auto& [kind, text] : row.metas) {
        PageHead::StatedDate& date = head.stated_dates.emplace_back();
        date.kind = kind;
        date.text = text;
    }
    head.json_ld = row.json_ld;
    const StatedModification stated = StatedModificationTime(head);
    // Compares optionals, so a missing time and a time of 0 are different results.
    EXPECT_EQ(stated.time, row.time);
    EXPECT_EQ(stated.unparsed, row.unparsed);
}

using Kind = PageHead::StatedDate::Kind;
constexpr std::int64_t kMay1 = 1714521600;  // 2024-05-01T00:00:00Z
// A day of 86400 seconds later. A date without a time of day is expected to mean midnight UTC,
// which is why "2024-05-01" gives exactly kMay1.
constexpr std::int64_t kMay2 = kMay1 + 86400;
constexpr std::int64_t kMay3 = kMay2 + 86400;

// The kind decides first, then document order within the kind, and JSON-LD comes last. In the row
// where no meta parses, "05/01/2024" fails and counts 1; the breadcrumb object and the text that
// is not JSON state no date and count nothing; "soon" makes it 2; then "2024-05-03" is taken. A
// day that does not exist, 2024-02-30, counts as unparsable, and so does an empty value.
const StatedCase kStatedCases[] = {
    {"nothing stated", {}, {}, std::nullopt, 0},
    {"article before og before itemprop, whatever the order",
     {{Kind::kItempropModified, "2024-05-03"},
      {Kind::kOgUpdated, "2024-05-02"},
      {Kind::kArticleModified, "2024-05-01"}},
     {"{\"dateModified\":\"2024-05-03\"}"},
     kMay1,
     0},
    {"og before itemprop",
     {{Kind::kItempropModified, "2024-05-03"}, {Kind::kOgUpdated, "2024-05-02"}},
     {},
     kMay2,
     0},
    {"the first of a kind in document order",
     {{Kind::kOgUpdated, "2024-05-02"}, {Kind::kOgUpdated, "2024-05-03"}},
     {},
     kMay2,
     0},
    {"unparsable values are counted and skipped",
     {{Kind::kArticleModified, "yesterday"},
      {Kind::kArticleModified, "2024-02-30"},
      {Kind::kOgUpdated, "2024-05-02T00:00:00Z"}},
     {},
     kMay2,
     2},
    {"JSON-LD only when no meta parses",
     {{Kind::kItempropModified, "05/01/2024"}},
     {"{\"@type\":\"BreadcrumbList\"}", "not json", "{\"dateModified\":\"soon\"}",
      "{\"dateModified\":\"2024-05-03\"}"},
     kMay3,
     2},
    {"dates after the one taken are not counted",
     {{Kind::kArticleModified, "2024-05-01"}, {Kind::kOgUpdated, "bad"}},
     {"{\"dateModified\":\"bad\"}"},
     kMay1,
     0},
    {"nothing parses", {{Kind::kOgUpdated, ""}}, {"{\"dateModified\":\"x\"}"}, std::nullopt, 2},
};
INSTANTIATE_TEST_SUITE_P(Preference, StatedModificationTable, ::testing::ValuesIn(kStatedCases));

// One call of AppendCharRef on a text whose & stands at position 0.
struct RefCase {
    std::string text;
    // The place matters for names without a semicolon, which text accepts more readily than an
    // attribute value does.
    RefPlace place;
    // Bytes consumed, counting the & and any semicolon; 0 means that this is not a reference.
    std::size_t taken;
    std::string decoded;
};

// The text alone does not identify a row: "&ampx" is listed for both places.
void PrintTo(const RefCase& row, std::ostream* out) { *out << row.text; }

class CharRefTable : public ::testing::TestWithParam<RefCase> {};

TEST_P(CharRefTable, DecodesTheLongestReference) {
    const RefCase& row = GetParam();
    // Something is already in the output, so a decoder that overwrote it instead of appending
    // would fail. When nothing is taken, the output must stay at just this character.
    std::string out = "<";
    EXPECT_EQ(AppendCharRef(row.text, 0, row.place, out), row.taken);
    EXPECT_EQ(out, "<" + row.decoded);
}

// The longest known name wins: "&notin;" takes 7 bytes, but without its semicolon only "&not" is a
// reference, so 4 bytes are taken and "in" is left. In an attribute "&amp" is refused before a
// letter or =, yet taken before a blank. A number needs no semicolon, so "&#X41" gives A after 5
// bytes, but it needs a digit, so "&#xG" gives nothing. 128 is replaced by the euro sign, while 8D
// stays the control character U+008D.
INSTANTIATE_TEST_SUITE_P(
    CharRefs, CharRefTable,
    ::testing::Values(RefCase{"&amp;x", RefPlace::kText, 5, "&"},
                      RefCase{"&ampx", RefPlace::kText, 4, "&"},
                      RefCase{"&ampx", RefPlace::kAttribute, 0, ""},
                      RefCase{"&amp=", RefPlace::kAttribute, 0, ""},
                      RefCase{"&amp;=", RefPlace::kAttribute, 5, "&"},
                      RefCase{"&amp ", RefPlace::kAttribute, 4, "&"},
                      RefCase{"&notin", RefPlace::kText, 4, "\xC2\xAC"},
                      RefCase{"&notin;", RefPlace::kText, 7, "\xE2\x88\x89"},
                      RefCase{"&frac12;", RefPlace::kText, 8, "\xC2\xBD"},
                      RefCase{"&#X41", RefPlace::kText, 5, "A"},
                      RefCase{"&#x1F600;", RefPlace::kText, 9, "\xF0\x9F\x98\x80"},
                      RefCase{"&#128;", RefPlace::kText, 6, "\xE2\x82\xAC"},
                      RefCase{"&#x8D;", RefPlace::kText, 6, "\xC2\x8D"},
                      RefCase{"&#xDFFF;", RefPlace::kText, 8, "\xEF\xBF\xBD"},
                      RefCase{"&#x10FFFF;", RefPlace::kText, 10, "\xF4\x8F\xBF\xBF"},
                      RefCase{"&#xG", RefPlace::kText, 0, ""}, RefCase{"&", RefPlace::kText, 0, ""},
                      RefCase{"&zzzz;", RefPlace::kText, 0, ""}));

}  // namespace
}  // namespace velmora::page
