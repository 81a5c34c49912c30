/*
 * Checks list writing from the pure name and content helpers up to whole runs in a scratch folder.
 * The helper tests feed tables of names or texts to one function. The writing tests open the
 * tree's root, hand URLs to a ListWriter with Add, end with Commit, then compare the returned
 * summary with the files left in the tree. Runs cut off by a file-size limit or a stop request
 * must leave the old files as they were. The stop request and the named-temporary-files switch
 * outlive a writer, so the test that sets them also puts them back.
 */
#include "list/list_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "list/atomic_file.h"
#include "list/list_file.h"
#include "platform/directory.h"
#include "platform/new_file.h"
#include "platform/run_interrupted.h"
#include "platform/stop_request.h"
#include "support/os_limits.h"
#include "support/sitemap_files.h"
#include "support/temp_tree.h"

namespace velmora {
namespace {

using testing::W3cDateTime;

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::kUrlsetHead;
using ::testing::Not;
using testing::TempTree;
using testing::XmlOptions;

constexpr const char* kSite = "https://example.org/";

TEST(ListWriter, W3cDateTimeIsUtcWithItsZone) {
    EXPECT_EQ(W3cDateTime(0), "1970-01-01T00:00:00+00:00");
    // 1797321678 is 20802 whole days and 28878 seconds, and 28878 seconds are 8 h 1 min 18 s. The
    // tests below use the same number as their page time, so this string turns up again in their
    // expected lists.
    EXPECT_EQ(W3cDateTime(1797321678), "2026-12-15T08:01:18+00:00");
    // The leap day of a century year: 2000 has one because it divides by 400.
    EXPECT_EQ(W3cDateTime(951782400), "2000-02-29T00:00:00+00:00");
    // A time before 1970 must round down to the day before. Dividing towards zero would put -1 on
    // 1 January with a negative second.
    EXPECT_EQ(W3cDateTime(-1), "1969-12-31T23:59:59+00:00");
}

// The number goes before the first dot that starts an extension, so ".xml.gz" stays together. A
// dot that opens the file name is not such a dot, and neither is one in a folder's name:
// "sub.d/list" gives "sub.d/list-2", not "sub-2.d/list".
TEST(ListWriter, PartNamesPutTheNumberBeforeTheWholeExtension) {
    const struct {
        const char* name;
        const char* part;
    } rows[] = {
        {"sitemap.xml", "sitemap-2.xml"},
        {"sitemap.xml.gz", "sitemap-2.xml.gz"},
        {"list", "list-2"},
        {"sub/list.txt", "sub/list-2.txt"},
        {"sub.d/list", "sub.d/list-2"},
        {".hidden", ".hidden-2"},
        {".hidden.txt", ".hidden-2.txt"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(PartFileName(row.name, 2), row.part) << row.name;
        // Split XML: the run's id comes first.
        std::string with_run = row.part;
        // Searching from the end finds the part number itself, so "sitemap-2.xml.gz" becomes
        // "sitemap-k3x9qa-2.xml.gz". The three-argument form must give the same name as the
        // two-argument form except for the inserted id.
        with_run.insert(with_run.rfind("-2"), "-k3x9qa");
        EXPECT_EQ(PartFileName(row.name, "k3x9qa", 2), with_run) << row.name;
    }
}

// The result is the part's number, and 0 stands for "not a part of this list", which works because
// no part is numbered 0. The candidate is a bare file name while the list may carry its folder.
// Nine digits are the most that count: 999999999 is accepted and 1000000000 is refused. A leading
// zero is refused too, so a number has one spelling.
TEST(ListWriter, TextPartNumberRecognisesOnlyTheListsOwnTextPartNames) {
    const struct {
        const char* candidate;
        const char* list;
        int number;
    } rows[] = {
        {"sitemap-2.txt", "sitemap.txt", 2},
        {"sitemap-17.txt.gz", "maps/sitemap.txt.gz", 17},
        {"list-999999999", "list", 999999999},
        {".hidden-3", ".hidden", 3},
        {"sitemap-0.txt", "sitemap.txt", 0},
        {"sitemap-02.txt", "sitemap.txt", 0},
        {"sitemap-1000000000.txt", "sitemap.txt", 0},
        {"sitemap-2.txt.gz", "sitemap.txt", 0},
        {"sitemap-2.xml", "sitemap.txt", 0},
        {"sitemap-.txt", "sitemap.txt", 0},
        {"sitemap-k3x9qa-2.txt", "sitemap.txt", 0},
        {"sitemap.txt", "sitemap.txt", 0},
        {"other-2.txt", "sitemap.txt", 0},
#if defined(_WIN32)
        {"SiteMap-4.TXT", "sitemap.txt", 4},  // the same file there
#else
        {"SiteMap-4.TXT", "sitemap.txt", 0},
#endif
    };
    for (const auto& row : rows) {
        EXPECT_EQ(TextPartNumber(row.candidate, row.list), row.number) << row.candidate;
    }
}

// One bad line spoils the whole text: a blank line, a space or tab, another scheme or a missing
// last line end is enough for false. LF and CR LF may be mixed, and letters outside ASCII are
// accepted unescaped. Empty text is no list.
TEST(ListWriter, TextListContentIsLinesOfHttpUrlsOnly) {
    const std::pair<const char*, bool> rows[] = {
        {"https://example.org/\r\n", true},
        {"http://example.org/a\nhttps://example.org/%D0%B0\r\n", true},
        {"https://пример.рф/страница\r\n", true},
        {"", false},
        {"https://example.org/", false},  // no line end: not ended by this program
        {"https://example.org/\r\n\r\n", false},
        {"https://example.org/a b\r\n", false},
        {"https://example.org/a\tb\r\n", false},
        {"ftp://example.org/\r\n", false},
        {"notes\r\n", false},
        {"<?xml version=\"1.0\"?>\n", false},
    };
    for (const auto& [text, list] : rows) EXPECT_EQ(IsTextListContent(text), list) << text;
}

// A part of an XML list is the list's name, a dash, a run id of six lower-case letters or digits,
// a dash, a number without leading zeros, and the list's whole extension. Anything else gives an
// empty id. The letter case of the name counts here on all systems, unlike in TextPartNumber,
// which ignores it on Windows.
TEST(ListWriter, PartRunIdRecognisesOnlyTheListsOwnPartNames) {
    const struct {
        const char* candidate;
        const char* list_name;
        const char* run_id;  // "" when the name is none of the list's parts
    } rows[] = {
        {"sitemap-k3x9qa-1.xml", "sitemap.xml", "k3x9qa"},
        {"sitemap-000000-12.xml.gz", "maps/sitemap.xml.gz", "000000"},
        {"site map-abcdef-3", "site map", "abcdef"},
        {".hidden-abcdef-1.txt", ".hidden.txt", "abcdef"},
        {"sitemap-notes.xml", "sitemap.xml", ""},
        {"sitemap-1.xml", "sitemap.xml", ""},          // a text part's, or an older run's
        {"sitemap-k3x9qa-0.xml", "sitemap.xml", ""},   // no part 0
        {"sitemap-k3x9qa-01.xml", "sitemap.xml", ""},  // never written with a leading zero
        {"sitemap-k3x9qa-.xml", "sitemap.xml", ""},
        {"sitemap-K3X9QA-1.xml", "sitemap.xml", ""},  // ids are lower case
        {"sitemap-k3x9q-1.xml", "sitemap.xml", ""},
        {"sitemap-k3x9qaa-1.xml", "sitemap.xml", ""},
        {"sitemap-k3x9qa-1.xml.bak", "sitemap.xml", ""},
        {"Sitemap-k3x9qa-1.xml", "sitemap.xml", ""},
        {"sitemap-k3x9qa-1.xml.gz", "sitemap.xml", ""},
        {"sitemap-k3x9qa-1x.xml", "sitemap.xml", ""},
        {"sitemap.xml", "sitemap.xml", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(PartRunId(row.candidate, row.list_name), row.run_id) << row.candidate;
    }
}

// What a list of this name writes, in this run or an earlier one, and nothing else.
TEST(ListWriter, ListFilePathsAreTheListItsPartsAndItsIndex) {
    // Paths are compared below the root after tidying, so "./maps//list.htm" owns
    // "maps/list-2.htm". The folder must agree as well as the name: "list.htm" in the root is not
    // the file of "maps/list.htm". Parts with and without a run id both count as the list's own.
    const struct {
        const char* relative;
        const char* list_name;
        bool own;
    } rows[] = {
        {"sitemap.txt", "sitemap.txt", true},
        {"sitemap-1.txt", "sitemap.txt", true},
        {"sitemap-12.txt", "sitemap.txt", true},
        {"sitemap-k3x9qa-2.txt", "sitemap.txt", true},
        {"pages-3.htm.gz", "pages.htm.gz", true},
        {"maps/list.htm", "maps/list.htm", true},
        {"maps/list-2.htm", "./maps//list.htm", true},
        {"sitemap.txt", "./sitemap.txt", true},
        // Not a name a run writes.
        {"sitemap-0.txt", "sitemap.txt", false},
        {"sitemap-01.txt", "sitemap.txt", false},
        {"sitemap-.txt", "sitemap.txt", false},
        {"sitemap-x.txt", "sitemap.txt", false},
        {"sitemap-1-2.txt", "sitemap.txt", false},
        {"sitemap1.txt", "sitemap.txt", false},
        {"sitemap-1.txt.gz", "sitemap.txt", false},
        {"pages-2.htm", "pages.htm.gz", false},
        // Another folder's.
        {"sub/sitemap.txt", "sitemap.txt", false},
        {"list.htm", "maps/list.htm", false},
        {"other/list-1.htm", "maps/list.htm", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ListFileNames(row.list_name).Names(row.relative), row.own)
            << row.relative << " of " << row.list_name;
    }
#if defined(_WIN32)
    // On Windows a backslash separates folders too and letter case makes no difference, so this
    // path is part 2 of the list.
    EXPECT_TRUE(ListFileNames("maps/sitemap.txt").Names("MAPS\\SiteMap-2.TXT"));
#else
    EXPECT_FALSE(ListFileNames("sitemap.txt").Names("SiteMap.txt"));
#endif
}

// A part is known by the last segment of its loc, with percent escapes and XML entities both
// decoded: "site%20map%26co" and "site map&amp;co" name the same file. Host and folder are not
// compared, so the entry on other.example counts. Names that do not fit the part pattern are
// dropped, and so is the last loc, which is never closed.
TEST(ListWriter, PartsListedInAnIndexAreItsLocsLastSegmentsDecoded) {
    const std::string index =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sitemapindex>\n"
        "<sitemap><loc>https://example.org/maps/site%20map%26co-abcdef-1.xml</loc></sitemap>\n"
        "<sitemap><loc>https://other.example/old/site map&amp;co-abcdef-2.xml</loc>"
        "<lastmod>2026-12-15T08:01:18+00:00</lastmod></sitemap>\n"
        "<sitemap><loc>https://example.org/maps/site%20map&amp;co-notes.xml</loc></sitemap>\n"
        "<sitemap><loc>https://example.org/elsewhere.xml</loc></sitemap>\n"
        "<sitemap><loc>https://example.org/site%20map&amp;co-abcdef-3.xml";  // cut short
    EXPECT_THAT(PartsListedIn(index, "maps/site map&co.xml"),
                ElementsAre("site map&co-abcdef-1.xml", "site map&co-abcdef-2.xml"));
    // Text without a sitemap entry, even text that is not XML, gives an empty result and no error.
    EXPECT_THAT(PartsListedIn("", "sitemap.xml"), ::testing::IsEmpty());
    EXPECT_THAT(PartsListedIn("not xml at all", "sitemap.xml"), ::testing::IsEmpty());
}

// The tree's root, open as a run opens it.
platform::Directory OpenRoot(const TempTree& tree) {
    platform::Directory root;
    // Open's result converts to false when it worked. EXPECT is used because the ASSERT macros
    // return without a value and cannot stand in a function that returns one, so after a failure
    // the caller still receives the directory.
    EXPECT_FALSE(root.Open(tree.root()));
    return root;
}

std::string Url(long long n) { return std::string(kSite) + "p" + std::to_string(n) + ".htm"; }

// Writes a whole list in one go, with the numbers 1 to count. Page times rise by one second per
// URL, so the newest time in a part is that of its last URL. The padding follows ".htm" and
// lengthens the URLs without changing how many there are. With count 0 the writer is committed
// without a single Add.
ListSummary WriteUrls(const TempTree& tree, const std::string& name, const ListOptions& options,
                      long long count, std::size_t padding = 0) {
    const platform::Directory root = OpenRoot(tree);
    // The directory is declared before the writer, so it is destroyed after it and stays open for
    // the writer's whole life.
    ListWriter writer(root, tree.root(), name, kSite, '/', options);
    const std::string pad(padding, 'x');
    for (long long i = 1; i <= count; ++i) writer.Add(Url(i) + pad, 1797321678 + i);
    return writer.Commit();
}

// The search goes on one character after a match, so overlapping matches would be counted
// separately. The needles used here, a line end and an opening tag, cannot overlap themselves.
long long CountOf(const std::string& text, std::string_view needle) {
    long long count = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

TEST(ListWriter, XmlListIsAValidUrlsetWithEscapedLocAndLastmod) {
    TempTree tree;
    const platform::Directory root = OpenRoot(tree);
    {
        ListWriter writer(root, tree.root(), "sitemap.xml", kSite, '/', XmlOptions());
        // The ampersand and both apostrophes must be written as entities in the loc, so this URL
        // takes more characters in the file than it has itself.
        writer.Add("https://example.org/a.htm?x=1&y='2'", 1797321678);
        writer.Add("https://example.org/b.htm", std::nullopt);  // time unknown: no lastmod
        EXPECT_EQ(writer.Commit().urls, 2);
    }
    EXPECT_EQ(tree.ReadFile("sitemap.xml"),
              std::string(kUrlsetHead) +
                  "<url><loc>https://example.org/a.htm?x=1&amp;y=&apos;2&apos;</loc>"
                  "<lastmod>2026-12-15T08:01:18+00:00</lastmod></url>\n"
                  "<url><loc>https://example.org/b.htm</loc></url>\n"
                  "</urlset>\n");
#if !defined(_WIN32)  // xmllint runs on Linux
    const testing::CommandOutput check = testing::ValidateUrlset(tree.Path("sitemap.xml"));
    EXPECT_EQ(check.status, 0) << check.output;
#endif
}

// A URL below kSite that takes `loc_length` characters in a loc, `tail` ("&" is written as
// five) at its end.
std::string UrlOfLocLength(std::size_t loc_length, std::string_view tail = "") {
    // The tail "?a=1&b" has six characters but counts as ten, since its ampersand grows by four.
    // No other character is weighed, so a tail must not hold one of the others that XML escapes.
    std::size_t tail_length = 0;
    for (const char c : tail) tail_length += c == '&' ? 5 : 1;
    const std::string site(kSite);
    // The filler makes up the rest: for 2047 with the tail "?a=1&b" it is 2047 - 20 - 10 = 2017
    // letters, a URL of 2043 characters that takes 2047 once escaped. The wanted length must be at
    // least that of the site and tail together, or the unsigned subtraction wraps round.
    return site + std::string(loc_length - site.size() - tail_length, 'a') + std::string(tail);
}

// sitemaps.org: a loc of less than 2,048 characters; its schema allows 2,048, so the stricter
// reading is kept, counted as written (escapes included).
TEST(ListWriter, XmlListsLeaveOutUrlsTooLongForALoc) {
    // The rows come in pairs on either side of the limit. Those with an escape are 2043 and 2044
    // characters long before escaping, so they would both be listed if the raw URL were measured.
    const struct {
        const char* what;
        std::string url;
        bool listed;
    } rows[] = {
        {"2047 characters", UrlOfLocLength(2047), true},
        {"2048 characters", UrlOfLocLength(2048), false},
        {"2047 with an escape", UrlOfLocLength(2047, "?a=1&b"), true},
        {"2048 with an escape", UrlOfLocLength(2048, "?a=1&b"), false},
        {"far longer", UrlOfLocLength(9000), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const bool split : {false, true}) {
            TempTree tree;
            ListOptions options = XmlOptions();
            options.split = split;
            const platform::Directory root = OpenRoot(tree);
            ListWriter writer(root, tree.root(), "sitemap.xml", kSite, '/', options);
            // A short URL goes in first, so that a list is written, and can be validated, even
            // when the long one is left out.
            writer.Add(Url(1), std::nullopt);
            writer.Add(row.url, std::nullopt);
            const ListSummary summary = writer.Commit();
            EXPECT_EQ(summary.urls, row.listed ? 2 : 1);
            EXPECT_EQ(summary.urls_too_long, row.listed ? 0 : 1);
            EXPECT_EQ(summary.too_long,
                      row.listed ? std::vector<std::string>{} : std::vector<std::string>{row.url});
#if !defined(_WIN32)  // xmllint runs on Linux
            // With split on, sitemap.xml is the index and not an urlset. The file to validate is
            // then the first part, whose name can be put together only after reading this run's id
            // from the index.
            const std::string index = tree.ReadFile("sitemap.xml").value_or("");
            const std::string list =
                split
                    ? "sitemap-" + testing::RunIdAfter(index, "<loc>https://example.org/sitemap-") +
                          "-1.xml"
                    : "sitemap.xml";
            const testing::CommandOutput check = testing::ValidateUrlset(tree.Path(list));
            EXPECT_EQ(check.status, 0) << check.output;
#endif
        }
    }
}

TEST(ListWriter, UrlsTooLongForALocAreCountedAndTheFirstTenNamed) {
    TempTree tree;
    const platform::Directory root = OpenRoot(tree);
    tree.WriteFile("sitemap.xml", "old list");
    std::vector<std::string> named;
    {
        ListWriter writer(root, tree.root(), "sitemap.xml", kSite, '/', XmlOptions());
        // The lengths run from 2100 to 2111, so no two URLs are equal and the comparison with the
        // named ones also checks their order. All twelve are counted, but the summary keeps the
        // first ten.
        for (std::size_t i = 0; i < 12; ++i) {
            std::string url = UrlOfLocLength(2100 + i);
            if (named.size() < 10) named.push_back(url);
            writer.Add(url, std::nullopt);
        }
        const ListSummary summary = writer.Commit();
        EXPECT_EQ(summary.urls, 0);
        EXPECT_EQ(summary.urls_too_long, 12);
        EXPECT_EQ(summary.too_long, named);
    }
    // No URL left for the list: nothing replaces the old one.
    EXPECT_EQ(tree.ReadFile("sitemap.xml"), "old list");
}

// Only the loc of an XML list has the limit: a text list takes one URL a line, whatever its
// length.
TEST(ListWriter, TextListsKeepLongUrls) {
    TempTree tree;
    const std::string url = UrlOfLocLength(5000);
    const platform::Directory root = OpenRoot(tree);
    ListWriter writer(root, tree.root(), "sitemap.txt", kSite, '/', ListOptions{});
    writer.Add(url, std::nullopt);
    const ListSummary summary = writer.Commit();
    EXPECT_EQ(summary.urls, 1);
    EXPECT_EQ(summary.urls_too_long, 0);
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), url + "\r\n");
}

// A lastmod is written from 1970 on and up to some time ahead of now: half a day is accepted and
// two days are not. A time outside that range costs the URL its lastmod but not its place in the
// list.
TEST(ListWriter, LastmodOnlyForTimesThatCanBeRight) {
    using std::chrono::system_clock;
    // Rounded down to whole seconds, the unit in which the writer takes page times.
    const UnixTime now =
        std::chrono::floor<std::chrono::seconds>(system_clock::now()).time_since_epoch().count();
    constexpr UnixTime kDay = 24 * 60 * 60;
    const struct {
        const char* what;
        UnixTime time;
        bool written;
    } rows[] = {
        {"one second before 1970", -1, false},
        {"long before 1970", -62135596800, false},  // 0001-01-01
        {"1970 itself", 0, true},
        {"now", now, true},
        {"half a day ahead: clocks disagree by hours", now + kDay / 2, true},
        {"two days ahead", now + 2 * kDay, false},
        {"the last second of 9999", 253402300799, false},
        {"the year 10000", 253402300800, false},
        {"the year 8196", 196486732800, false},  // 8196-06-01
    };
    TempTree tree;
    long long left_out = 0;
    {
        const platform::Directory root = OpenRoot(tree);
        ListWriter writer(root, tree.root(), "sitemap.xml", kSite, '/', XmlOptions());
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            writer.Add(Url(static_cast<long long>(i)), rows[i].time);
            if (!rows[i].written) ++left_out;
        }
        EXPECT_EQ(writer.Commit().times_left_out, left_out);
    }
    const std::string list = tree.ReadFile("sitemap.xml").value();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const std::string loc = "<loc>" + Url(static_cast<long long>(i)) + "</loc>";
        const std::string with_time = loc + "<lastmod>" + W3cDateTime(rows[i].time) + "</lastmod>";
        // For a time left out, the loc must be followed at once by the end of its url element.
        // That shows both that the URL is listed and that nothing stands where the lastmod would
        // be.
        EXPECT_THAT(list, HasSubstr(rows[i].written ? with_time : loc + "</url>")) << rows[i].what;
    }
}

TEST(ListWriter, TimesAreNotJudgedWhereNoLastmodIsWritten) {
    for (const bool xml : {false, true}) {
        TempTree tree;
        ListOptions options = XmlOptions();
        options.format = xml ? ListFormat::kXml : ListFormat::kText;
        // The two runs are text with lastmod asked for and XML with it turned off. In an XML list
        // with lastmod the time -1 would be counted as left out; here neither run writes one, so
        // nothing may be counted.
        options.lastmod = !xml;  // text: no lastmod ever; XML: --no-lastmod
        const platform::Directory root = OpenRoot(tree);
        ListWriter writer(root, tree.root(), "list", kSite, '/', options);
        writer.Add(Url(1), -1);
        EXPECT_EQ(writer.Commit().times_left_out, 0) << xml;
    }
}

TEST(ListWriter, NoLastmodLeavesItOut) {
    TempTree tree;
    ListOptions options = XmlOptions();
    options.lastmod = false;
    WriteUrls(tree, "sitemap.xml", options, 3);
    EXPECT_THAT(tree.ReadFile("sitemap.xml").value(), Not(HasSubstr("lastmod")));
#if !defined(_WIN32)  // xmllint runs on Linux
    EXPECT_EQ(testing::ValidateUrlset(tree.Path("sitemap.xml")).status, 0);
#endif
}

// The name alone decides on compression, whatever the case of its ending. WriteUrls uses fixed
// times, so both files hold the same list and the unpacked text must equal the plain one byte for
// byte.
TEST(ListWriter, GzNamesAreCompressedInBothFormats) {
    for (const ListFormat format : {ListFormat::kText, ListFormat::kXml}) {
        TempTree tree;
        ListOptions options;
        options.format = format;
        WriteUrls(tree, "plain", options, 500);
        WriteUrls(tree, "packed.GZ", options, 500);
        const std::optional<std::string> unpacked = testing::ReadGzipFile(tree.Path("packed.GZ"));
        // ASSERT, because the lines below read the value and must not run without one.
        ASSERT_TRUE(unpacked.has_value());
        EXPECT_EQ(unpacked, tree.ReadFile("plain"));
        EXPECT_LT(tree.ReadFile("packed.GZ")->size(), unpacked->size() / 4);
    }
}

// A stream may end its lines as its system's text does; a file keeps CR LF whatever is asked,
// and XML is the same wherever it goes.
TEST(ListWriter, OnlyAStreamTakesItsOwnLineEnd) {
    const struct {
        bool to_stream;
        ListFormat format;
        std::string_view stream_line_end;
        std::string expected;  // after the XML header, for XML
    } rows[] = {
        {true, ListFormat::kText, "\n", Url(1) + "\n" + Url(2) + "\n"},
        {true, ListFormat::kText, kListFileLineEnd, Url(1) + "\r\n" + Url(2) + "\r\n"},
        {false, ListFormat::kText, "\n", Url(1) + "\r\n" + Url(2) + "\r\n"},
        {true, ListFormat::kXml, "\r\n",
         "<url><loc>" + Url(1) + "</loc></url>\n<url><loc>" + Url(2) + "</loc></url>\n</urlset>\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.stream_line_end) +
                     (row.to_stream ? " stream" : ""));
        TempTree tree;
        std::ostringstream stream;
        ListOptions options;
        options.format = row.format;
        options.lastmod = false;
        // Set for the file row too, where the expected CR LF shows that it is ignored.
        options.stream_line_end = row.stream_line_end;
        if (row.to_stream) options.stream = &stream;
        WriteUrls(tree, "sitemap.txt", options, 2);
        const std::string written =
            row.to_stream ? stream.str() : tree.ReadFile("sitemap.txt").value();
        const std::string head = row.format == ListFormat::kXml ? std::string(kUrlsetHead) : "";
        EXPECT_EQ(written, head + row.expected);
        // A list sent to a stream must not leave a file under the list's name as well.
        EXPECT_EQ(tree.Exists("sitemap.txt"), !row.to_stream);
    }
}

// Without split the limits do not cut anything: all 50,001 URLs go into one file, and the
// summary's flag and largest count tell the caller that it is too big.
TEST(ListWriter, OverFiftyThousandUrlsOneFileIsFlaggedNotCut) {
    TempTree tree;
    const ListSummary summary = WriteUrls(tree, "sitemap.txt", {}, kMaxUrlsPerList + 1);
    EXPECT_TRUE(summary.OverLimits());
    EXPECT_EQ(summary.largest_urls, kMaxUrlsPerList + 1);
    EXPECT_EQ(CountOf(tree.ReadFile("sitemap.txt").value(), "\r\n"), kMaxUrlsPerList + 1);
    EXPECT_THAT(tree.Names(), ElementsAre("sitemap.txt"));
}

TEST(ListWriter, SplitXmlAtFiftyThousandAndOneUrlsGivesTwoValidPartsAndAnIndex) {
    TempTree tree;
    ListOptions options = XmlOptions();
    options.split = true;
    const ListSummary summary = WriteUrls(tree, "sitemap.xml", options, kMaxUrlsPerList + 1);
    EXPECT_FALSE(summary.OverLimits());
    EXPECT_EQ(summary.parts, 2);
    EXPECT_EQ(summary.urls, kMaxUrlsPerList + 1);
    // The index: a sitemapindex in the sitemaps.org namespace naming each part's URL and the
    // newest page time in it. The parts carry this run's id.
    const std::string index = tree.ReadFile("sitemap.xml").value();
    // The id differs from run to run, so it is read from the first loc of the index and the
    // expected names are built from it.
    const std::string run = testing::RunIdAfter(index, "<loc>https://example.org/sitemap-");
    const std::string part_1 = "sitemap-" + run + "-1.xml";
    const std::string part_2 = "sitemap-" + run + "-2.xml";
    // The parts stand before the index because a dash sorts before a dot. The summary's own list
    // has another order: the index first, then the parts by number.
    EXPECT_THAT(tree.Names(), ElementsAre(part_1, part_2, "sitemap.xml"));
    EXPECT_THAT(summary.written_names, ElementsAre("sitemap.xml", part_1, part_2));
    EXPECT_EQ(CountOf(tree.ReadFile(part_1).value(), "<url>"), kMaxUrlsPerList);
    EXPECT_THAT(tree.ReadFile(part_2).value(), HasSubstr("<loc>" + Url(50001) + "<"));
#if !defined(_WIN32)  // xmllint runs on Linux
    for (const std::string& part : {part_1, part_2}) {
        const testing::CommandOutput check = testing::ValidateUrlset(tree.Path(part));
        EXPECT_EQ(check.status, 0) << part << check.output;
    }
#endif
    // The lastmod of a part is the newest page time in it. Times rise with the URL's number, so
    // part 1 carries that of URL 50,000 and part 2 that of its single URL, 50,001.
    EXPECT_EQ(index,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n"
              "<sitemap><loc>https://example.org/" +
                  part_1 +
                  "</loc>"
                  "<lastmod>" +
                  W3cDateTime(1797321678 + 50000) +
                  "</lastmod></sitemap>\n"
                  "<sitemap><loc>https://example.org/" +
                  part_2 +
                  "</loc>"
                  "<lastmod>" +
                  W3cDateTime(1797321678 + 50001) +
                  "</lastmod></sitemap>\n"
                  "</sitemapindex>\n");
#if !defined(_WIN32)  // xmllint runs on Linux
    // The elements are in a default namespace, which a plain name in XPath would not match, hence
    // the local-name() tests. The namespace itself is checked on the root element.
    const testing::CommandOutput locs =
        testing::XPath(tree.Path("sitemap.xml"),
                       "count(/*[local-name()='sitemapindex' and "
                       "namespace-uri()='http://www.sitemaps.org/schemas/sitemap/0.9']"
                       "/*[local-name()='sitemap']/*[local-name()='loc'])");
    EXPECT_EQ(locs.status, 0) << locs.output;
    EXPECT_EQ(locs.output, "2\n");
#endif
}

TEST(ListWriter, OverFiftyMegabytesIsFlaggedOrSplitWithinTheLimit) {
    // 2,000-byte URLs: the byte limit comes long before the URL limit.
    const long long count = kMaxBytesPerList / 2000 + 100;
    {
        TempTree tree;
        // With 1975 characters of padding a line takes 2003 bytes for a one-digit number, CR LF
        // included, and one more per further digit. The hundred extra lines therefore carry the
        // file past the limit for certain, yet far short of twice the limit, so the split below
        // needs two parts.
        const ListSummary summary = WriteUrls(tree, "sitemap.txt", {}, count, 1975);
        EXPECT_TRUE(summary.OverLimits());
        EXPECT_GT(summary.largest_bytes, kMaxBytesPerList);
        EXPECT_EQ(summary.largest_urls, count);
    }
    {
        TempTree tree;
        ListOptions options;
        options.split = true;
        const ListSummary summary = WriteUrls(tree, "sitemap.txt", options, count, 1975);
        EXPECT_FALSE(summary.OverLimits());
        EXPECT_EQ(summary.parts, 2);
        EXPECT_THAT(tree.Names(), ElementsAre("sitemap-1.txt", "sitemap-2.txt"));  // no index
        long long lines = 0;
        for (const char* part : {"sitemap-1.txt", "sitemap-2.txt"}) {
            const std::string text = tree.ReadFile(part).value();
            EXPECT_LE(static_cast<long long>(text.size()), kMaxBytesPerList) << part;
            lines += CountOf(text, "\r\n");
        }
        // The parts together must hold all the lines, so none was lost or written twice where one
        // part ends and the next begins.
        EXPECT_EQ(lines, count);
    }
}

TEST(ListWriter, IndexNeverNamesAPartLeftFromALongerRun) {
    TempTree tree;
    tree.WriteFile("sitemap-3.xml", "stale part");
    ListOptions options = XmlOptions();
    options.split = true;
    WriteUrls(tree, "sitemap.xml", options, kMaxUrlsPerList + 1);
    // A run id may itself begin with "3": the stale part's whole URL is what must not appear.
    EXPECT_THAT(tree.ReadFile("sitemap.xml").value(),
                Not(HasSubstr("<loc>https://example.org/sitemap-3.xml</loc>")));
    EXPECT_EQ(tree.ReadFile("sitemap-3.xml"), "stale part");  // not ours to delete
}

TEST(ListWriter, PartsInASubfolderAreNamedByTheirUrlBelowTheSite) {
    TempTree tree;
    tree.MakeDir("maps");
    ListOptions options = XmlOptions();
    options.split = true;
    // The folder and the space test two spellings of one part: the file on disk keeps the plain
    // space, while its loc has the folder and %20. The ".gz" ending applies to the index and to
    // the part alike.
    WriteUrls(tree, "maps/site map.xml.gz", options, 2);
    const std::string index = testing::ReadGzipFile(tree.Path("maps/site map.xml.gz")).value();
    const std::string run = testing::RunIdAfter(index, "<loc>https://example.org/maps/site%20map-");
    EXPECT_THAT(index,
                HasSubstr("<loc>https://example.org/maps/site%20map-" + run + "-1.xml.gz</loc>"));
    EXPECT_TRUE(testing::ReadGzipFile(tree.Path("maps/site map-" + run + "-1.xml.gz")).has_value());
}

#if !defined(_WIN32)  // POSIX only: the file-size limit
TEST(ListWriter, FailureInALaterPartReplacesNothing) {
    TempTree tree;
    tree.WriteFile("sitemap.xml", "old index");
    tree.WriteFile("sitemap-1.xml", "old part");
    ListOptions options = XmlOptions();
    options.split = true;
    {
        // The first part (short URLs, about 4.9 MB) fits; the second (long URLs) does not.
        testing::ScopedFileSizeLimit limit(5500 * 1024);
        const platform::Directory root = OpenRoot(tree);
        ListWriter writer(root, tree.root(), "sitemap.xml", kSite, '/', options);
        for (long long i = 1; i <= kMaxUrlsPerList; ++i) writer.Add(Url(i), 1797321678);
        // Adding and committing are both inside, since the failing write may come out of either.
        // The second part's lines are 200 bytes longer than the first's, which makes it about 10
        // MB bigger, well over the limit of 5,632,000 bytes.
        EXPECT_THROW(
            {
                for (long long i = 1; i <= kMaxUrlsPerList; ++i) {
                    writer.Add(Url(i) + std::string(200, 'x'), 1797321678);
                }
                writer.Commit();
            },
            WriteError);
    }
    // Compared as booleans: a failure should not print megabytes.
    EXPECT_TRUE(tree.ReadFile("sitemap.xml") == "old index");
    EXPECT_TRUE(tree.ReadFile("sitemap-1.xml") == "old part");
    // Neither the finished first part nor a temporary file may be left beside the old files.
    EXPECT_THAT(tree.Names(), ElementsAre("sitemap-1.xml", "sitemap.xml"));
}

TEST(ListWriter, FailureInTheLastWriteOfTheLastPartReplacesNothing) {
    TempTree tree;
    tree.WriteFile("sitemap.txt", "old list");
    tree.WriteFile("sitemap-1.txt", "old part");
    ListOptions options;
    options.split = true;
    constexpr long long kLimit = 1024 * 1024;
    {
        testing::ScopedFileSizeLimit limit(kLimit);
        const platform::Directory root = OpenRoot(tree);
        ListWriter writer(root, tree.root(), "sitemap.txt", kSite, '/', options);
        // These 50,000 lines of three bytes fill the first part by its number of URLs with 150,000
        // bytes, far below the size limit. The next Add therefore goes to the second part.
        for (long long i = 0; i < kMaxUrlsPerList; ++i) writer.Add("u", std::nullopt);
        // The second part: 1,048 lines of 1,000 bytes, then one that ends a byte past the
        // limit. Written lines stay buffered, so the limit is reached only when the part is
        // completed, after the first part is complete too.
        for (int i = 0; i < 1048; ++i) writer.Add(std::string(998, 'u'), std::nullopt);
        // The 1,048 lines before take 1,048,000 bytes, which leaves 576 up to the limit of
        // 1,048,576. This line has 575 letters and CR LF, 577 bytes, one too many. A change to the
        // line end or to the other lengths moves this point.
        writer.Add(std::string(kLimit - 1048 * 1000 + 1 - 2, 'u'), std::nullopt);
        // Only Commit is expected to throw. An error that came out of an Add above would end the
        // test as a failure.
        EXPECT_THROW(writer.Commit(), WriteError);
    }
    EXPECT_EQ(tree.ReadFile("sitemap.txt"), "old list");
    EXPECT_EQ(tree.ReadFile("sitemap-1.txt"), "old part");
    EXPECT_THAT(tree.Names(), ElementsAre("sitemap-1.txt", "sitemap.txt"));
}
#endif

// Forgets a stop request when the test ends, whatever happened.
struct ClearedStopRequest {
    // A destructor runs on any way out of the block, an exception included. A request left
    // standing would interrupt later tests in the same process.
    ~ClearedStopRequest() { platform::ClearStopRequest(); }
};

TEST(ListWriter, StopRequestedBeforeCommitNamesNoFile) {
    const struct {
        const char* name;
        ListFormat format;
        bool split;
        bool named;  // named temporary files instead of unnamed ones
    } rows[] = {
        {"sitemap.txt", ListFormat::kText, false, false},
        {"sitemap.xml", ListFormat::kXml, true, false},
        {"sitemap.xml.gz", ListFormat::kXml, true, true},
        {"sitemap.txt.gz", ListFormat::kText, true, true},
    };
    // Old text lists: a run that went on past the stop would remove the stale ones.
    constexpr const char* kOldList = "https://example.org/old.htm\r\n";
    constexpr const char* kOldPart = "https://example.org/part.htm\r\n";
    for (const auto& row : rows) {
        TempTree tree;
        // For the XML rows this is also a name without a run id, such as "sitemap-1.xml". It
        // stands for an older file that an interrupted run must not touch.
        const std::string part = PartFileName(row.name, 1);
        tree.WriteFile(row.name, kOldList);
        tree.WriteFile(part, kOldPart);
        ListOptions options;
        options.format = row.format;
        options.split = row.split;
        platform::UseNamedTemporaryFiles(row.named);
        {
            // Declared first and so destroyed last: the request stands until the writer and the
            // directory are gone, and is cleared before the files are compared.
            const ClearedStopRequest cleared;
            const platform::Directory root = OpenRoot(tree);
            ListWriter writer(root, tree.root(), row.name, kSite, '/', options);
            // Two parts when split: the first one complete before the request.
            for (long long i = 1; i <= kMaxUrlsPerList + 1; ++i) writer.Add(Url(i), 1797321678);
            // The request comes after the last Add, so Commit is the call that has to notice it,
            // before it gives any file its final name.
            platform::RequestStop(platform::StopRequest::kTerminate);
            EXPECT_THROW(writer.Commit(), RunInterrupted) << row.name;
        }
        // The switch is not tied to the writer, so it is put back here, or the next row and later
        // tests would run with the setting of this one.
        platform::UseNamedTemporaryFiles(false);
        EXPECT_EQ(tree.ReadFile(row.name), kOldList) << row.name;
        EXPECT_EQ(tree.ReadFile(part), kOldPart) << row.name;
        EXPECT_THAT(tree.Names(), ::testing::UnorderedElementsAre(row.name, part)) << row.name;
    }
}

// Split XML would normally give an index as well. Without a URL there is neither a part nor an
// index, and the folder stays empty.
TEST(ListWriter, NothingAddedWritesNothing) {
    TempTree tree;
    ListOptions options = XmlOptions();
    options.split = true;
    EXPECT_EQ(WriteUrls(tree, "sitemap.xml", options, 0).parts, 0);
    EXPECT_THAT(tree.Names(), ::testing::IsEmpty());
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A final ".gz" is passed over and the ending before it decides, in any letter case. "sitemap.gz"
// has none left and is text, and "xml" without a dot is a plain name. ".xml.gz" counts as XML
// although nothing stands before its dot.
TEST(FormatForListName, XmlNamesAskForAnUrlset) {
    const std::pair<const char*, ListFormat> rows[] = {
        {"sitemap.xml", ListFormat::kXml},
        {"Sitemap.XML.Gz", ListFormat::kXml},
        {"a/b.xml", ListFormat::kXml},
        {"sitemap.txt", ListFormat::kText},
        {"sitemap.xml.txt", ListFormat::kText},
        {"sitemap.gz", ListFormat::kText},
        {"xml", ListFormat::kText},
        {".xml.gz", ListFormat::kXml},
    };
    for (const auto& [name, format] : rows) EXPECT_EQ(FormatForListName(name), format) << name;
}

}  // namespace
}  // namespace velmora
