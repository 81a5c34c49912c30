// Lists of indexable pages: a fixture site with every case a page's head or robots.txt can make,
// run through BuildUrlList as velmora-list --indexable runs it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "list/list_file.h"
#include "run/indexable_pages.h"
#include "run/url_list.h"
#include "support/sitemap_files.h"
#include "support/temp_tree.h"
#include "support/text_list.h"

namespace velmora {
namespace {

using testing::W3cDateTime;

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::TempTree;

// "страница" in windows-1251, and the same page's name in UTF-8.
constexpr const char* kCp1251Page = "\xF1\xF2\xF0\xE0\xED\xE8\xF6\xE0";

// A page's head in UTF-16LE with its byte-order mark.
std::string Utf16Le(std::string_view ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// Every page a site folder may hold, with what --indexable makes of it.
void WriteFixtureSite(const TempTree& tree) {
    tree.WriteFile("plain.htm", "<!doctype html><html><head><title>x</title></head><body>");
    tree.WriteFile("noindex.htm",
                   "<html><head><META NAME=ROBOTS CONTENT=\"NOINDEX, follow\"></head>");
    tree.WriteFile("commented.htm",
                   "<head><!-- <meta name=\"robots\" content=\"noindex\"> --></head>");
    tree.WriteFile("title.htm",
                   "<head><title>a </head> <meta name=robots content=noindex> b</title></head>");
    tree.WriteFile("script.htm",
                   "<head><script>document.write('<meta name=\"robots\" "
                   "content=\"noindex\">')</script></head>");
    tree.WriteFile("in-body.htm",
                   "<head></head><body><meta name=\"robots\" content=\"noindex\"></body>");
    tree.WriteFile("googlebot.htm", "<head><meta name='googlebot' content='noindex'></head>");
    tree.WriteFile("canonical-other.htm", "<head><link rel=\"canonical\" href=\"/plain.htm\">");
    tree.WriteFile("canonical-self.htm",
                   "<head><link href='canonical-self.htm#top' rel='Canonical'></head>");
    tree.WriteFile("docs/index.htm",
                   "<head><link rel=canonical href=\"https://SITE.ru:443/docs/\"></head>");
    tree.WriteFile("based.htm",
                   "<head><base href=\"/sub/\"><link rel=\"canonical\" href=\"based.htm\">");
    tree.WriteFile("disagree.htm",
                   "<head><link rel=canonical href=/a.htm><link rel=canonical href=/b.htm>");
    tree.WriteFile("refresh.htm",
                   "<head><meta http-equiv=\"refresh\" content=\"0; url=plain.htm\"></head>");
    tree.WriteFile("reload.htm", "<head><meta http-equiv=\"Refresh\" content=\"300\"></head>");
    tree.WriteFile("страница.htm", std::string("<head><meta charset=\"windows-1251\">"
                                               "<link rel=\"canonical\" href=\"") +
                                       kCp1251Page + ".htm\"></head>");
    tree.WriteFile("utf16.htm", Utf16Le("<head><meta name=\"robots\" content=\"noindex\"></head>"));
    tree.WriteFile("empty.htm");
    // Heads read past the first 8 KiB, and a body that long, whose meta is no head's.
    const std::string long_comment = "<!--" + std::string(9000, '-') + "-->";
    tree.WriteFile("long-head.htm",
                   "<head>" + long_comment + "<meta name=robots content=noindex></head>");
    tree.WriteFile("long-body.htm",
                   "<head></head><body>" + long_comment + "<meta name=robots content=noindex>");
    tree.WriteFile("binary.htm", std::string("\x7F"
                                             "ELF\0\x01\x02<meta name=robots",
                                             24));
    tree.WriteFile("private/secret.htm", "<head></head>");
    tree.WriteFile("private/open.htm", "<head></head>");
    tree.WriteFile("robots.txt",
                   "User-agent: googlebot\n"
                   "Disallow: /plain.htm\n"
                   "\n"
                   "User-Agent: *\n"
                   "Disallow: /private/\n"
                   "Allow: /private/open.htm\n");
}

ListOptions IndexableOptions() {
    ListOptions options;
    options.indexable = true;
    options.sort = true;
    return options;
}

TEST(IndexableList, LeavesOutWhatHeadsAndRobotsTxtSayAndKeepsTheRest) {
    TempTree tree;
    WriteFixtureSite(tree);
    const UrlListResult result = testing::BuildUrlListOf(tree.root(), "htm", "https://site.ru/",
                                                         "sitemap.txt", IndexableOptions());
    EXPECT_EQ(tree.ReadFile("sitemap.txt"),
              "https://site.ru/binary.htm\r\n"
              "https://site.ru/canonical-self.htm\r\n"
              "https://site.ru/commented.htm\r\n"
              "https://site.ru/disagree.htm\r\n"
              "https://site.ru/docs/\r\n"
              "https://site.ru/empty.htm\r\n"
              "https://site.ru/googlebot.htm\r\n"
              "https://site.ru/in-body.htm\r\n"
              "https://site.ru/long-body.htm\r\n"
              "https://site.ru/plain.htm\r\n"
              "https://site.ru/private/open.htm\r\n"
              "https://site.ru/reload.htm\r\n"
              "https://site.ru/script.htm\r\n"
              "https://site.ru/title.htm\r\n"
              "https://site.ru/страница.htm\r\n");
    const IndexableSummary& left_out = result.indexable;
    EXPECT_EQ(left_out.robots_txt, RobotsTxtUse::kApplied);
    const std::string root = tree.root();
    EXPECT_EQ(left_out.noindex.named,
              (std::vector<std::string>{root + "long-head.htm", root + "noindex.htm",
                                        root + "utf16.htm"}));
    EXPECT_EQ(left_out.canonical.named,
              (std::vector<std::string>{root + "based.htm", root + "canonical-other.htm"}));
    EXPECT_EQ(left_out.refresh.named, std::vector<std::string>{root + "refresh.htm"});
    EXPECT_EQ(left_out.robots.named, std::vector<std::string>{tree.Path("private/secret.htm")});
    EXPECT_EQ(left_out.pages_unreadable, 0);
}

TEST(IndexableList, RobotsTxtOfAFolderBelowTheHostsRootIsNotApplied) {
    TempTree tree;
    WriteFixtureSite(tree);
    const UrlListResult result = testing::BuildUrlListOf(
        tree.root(), "htm", "https://site.ru/mirror/", "sitemap.txt", IndexableOptions());
    EXPECT_EQ(result.indexable.robots_txt, RobotsTxtUse::kNotRoot);
    EXPECT_EQ(result.indexable.robots.count, 0);
    EXPECT_NE(tree.ReadFile("sitemap.txt")->find("https://site.ru/mirror/private/secret.htm\r\n"),
              std::string::npos);
}

TEST(IndexableList, WithoutTheOptionEveryPageIsListed) {
    TempTree tree;
    WriteFixtureSite(tree);
    ListOptions options;
    options.sort = true;
    const UrlListResult result =
        testing::BuildUrlListOf(tree.root(), "htm", "https://site.ru/", "sitemap.txt", options);
    EXPECT_EQ(result.count, 22);
}

TEST(IndexableList, XmlListsGiveLanguageVersionsAndStayValid) {
    TempTree tree;
    tree.WriteFile(
        "ru/about.htm",
        "<head><link rel=\"alternate\" hreflang=\"en\" href=\"/en/about.htm?a=1&amp;b=2\">"
        "<link rel=alternate hreflang=x-default href=\"https://site.ru/\">"
        "<link rel=alternate hreflang=EN href=/en/about.htm?a=1&amp;b=2>"
        "<link rel=alternate hreflang=en href=/english/></head>");
    tree.WriteFile("ru/plain.htm", "<head></head>");
    ListOptions options = IndexableOptions();
    options.format = ListFormat::kXml;
    options.lastmod = false;
    testing::BuildUrlListOf(tree.root(), "htm", "https://site.ru/", "sitemap.xml", options);
    EXPECT_EQ(tree.ReadFile("sitemap.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\" "
              "xmlns:xhtml=\"http://www.w3.org/1999/xhtml\">\n"
              "<url><loc>https://site.ru/ru/about.htm</loc>"
              "<xhtml:link rel=\"alternate\" hreflang=\"en\" "
              "href=\"https://site.ru/en/about.htm?a=1&amp;b=2\"/>"
              "<xhtml:link rel=\"alternate\" hreflang=\"x-default\" href=\"https://site.ru/\"/>"
              "</url>\n"
              "<url><loc>https://site.ru/ru/plain.htm</loc></url>\n"
              "</urlset>\n");
#if !defined(_WIN32)  // xmllint runs on Linux
    const testing::CommandOutput check =
        testing::ValidateUrlset(tree.Path("sitemap.xml"), "sitemap-with-xhtml.xsd");
    EXPECT_EQ(check.status, 0) << check.output;
#endif
}

// The shapes of real documentation sites: API pages whose canonical (or a refresh) names the
// page's own file, "./" canonicals on pages that are not their folder's index, the site's 404
// page, pages beside a folder of their name.
void WriteSiteShapes(const TempTree& tree) {
    tree.WriteFile("api/fs.html",
                   "<head><meta charset=utf-8>"
                   "<link rel=\"canonical\" href=\"https://site.ru/api/fs.html\"></head>");
    tree.WriteFile("api/index.html", "<head><link rel=canonical href=\"./\"></head>");
    tree.WriteFile("api/plain.html", "<head><title>plain</title></head>");
    tree.WriteFile("book/ch01.html",
                   "<head><link rel=canonical href=ch01.html>"
                   "<meta http-equiv=refresh content=\"600; url=ch01.html\"></head>");
    tree.WriteFile("lone/page.html", "<head><link rel=canonical href=\"./\"></head>");
    tree.WriteFile("404.html", "<head><title>Not found</title></head>");
    tree.WriteFile("deep/404.html", "<head></head>");
    tree.WriteFile("std/fs.html", "<head></head>");
    tree.WriteFile("std/fs/file.html", "<head></head>");
    tree.WriteFile("std/io/read.html", "<head></head>");
    tree.WriteFile("std/io.html", "<head></head>");
}

TEST(IndexableList, RealSiteShapesKeepThePagesTheyShould) {
    const struct {
        const char* what;
        bool clean_urls;
        std::string index_name;
        const char* list;
    } cases[] = {
        {"file URLs", false, "",
         "https://site.ru/api/fs.html\r\n"
         "https://site.ru/api/\r\n"
         "https://site.ru/api/plain.html\r\n"
         "https://site.ru/book/ch01.html\r\n"
         "https://site.ru/deep/404.html\r\n"
         "https://site.ru/lone/page.html\r\n"
         "https://site.ru/std/fs.html\r\n"
         "https://site.ru/std/fs/file.html\r\n"
         "https://site.ru/std/io.html\r\n"
         "https://site.ru/std/io/read.html\r\n"},
        {"clean URLs", true, "",
         "https://site.ru/api/fs.html\r\n"
         "https://site.ru/api/\r\n"
         "https://site.ru/api/plain\r\n"
         "https://site.ru/book/ch01.html\r\n"
         "https://site.ru/deep/404\r\n"
         "https://site.ru/lone/page\r\n"
         "https://site.ru/std/fs\r\n"
         "https://site.ru/std/fs/file\r\n"
         "https://site.ru/std/io\r\n"
         "https://site.ru/std/io/read\r\n"},
        {"clean URLs and index pages", true, "index.html",
         "https://site.ru/api/\r\n"
         "https://site.ru/api/fs.html\r\n"
         "https://site.ru/api/plain\r\n"
         "https://site.ru/book/ch01.html\r\n"
         "https://site.ru/deep/404\r\n"
         "https://site.ru/lone/page\r\n"
         "https://site.ru/std/fs\r\n"
         "https://site.ru/std/fs/file\r\n"
         "https://site.ru/std/io\r\n"
         "https://site.ru/std/io/read\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        WriteSiteShapes(tree);
        ListOptions options = IndexableOptions();
        options.clean_urls = c.clean_urls;
        options.index_name = c.index_name;
        const UrlListResult result = testing::BuildUrlListOf(
            tree.root(), "html", "https://site.ru/", "sitemap.txt", options);
        EXPECT_EQ(tree.ReadFile("sitemap.txt"), c.list);
        EXPECT_EQ(result.indexable.canonical.count, 0);
        EXPECT_EQ(result.indexable.refresh.count, 0);
        EXPECT_EQ(result.indexable.error_page.named,
                  std::vector<std::string>{tree.Path("404.html")});
        if (c.clean_urls) {
            EXPECT_EQ(
                result.beside_namesake_folder,
                (std::vector<std::string>{tree.Path("std/fs.html"), tree.Path("std/io.html")}));
            EXPECT_EQ(result.pages_beside_namesake_folder, 2);
            EXPECT_THAT(UrlListWarnings(result),
                        ::testing::Contains(AllOf(HasSubstr("x.htm и x/"), HasSubstr(": 2 («"),
                                                  HasSubstr(tree.Path("std/io.html")))));
        } else {
            EXPECT_EQ(result.pages_beside_namesake_folder, 0);
        }
    }
}

TEST(IndexableList, TheErrorPageStaysInPlainLists) {
    TempTree tree;
    WriteSiteShapes(tree);
    ListOptions options;
    options.sort = true;
    testing::BuildUrlListOf(tree.root(), "html", "https://site.ru/", "sitemap.txt", options);
    EXPECT_THAT(tree.ReadFile("sitemap.txt").value(), HasSubstr("https://site.ru/404.html\r\n"));
}

// Many pages in many folders, read on several threads: the list keeps the walk's order, and
// every lastmod is its own page's.
TEST(IndexableList, KeepsTheWalksOrderAndEachPagesTime) {
    TempTree tree;
    std::map<std::string, std::string> time_of;  // URL -> its lastmod
    std::string expected_order;
    for (int f = 0; f < 40; ++f) {
        for (int p = 0; p < 1 + f % 13; ++p) {
            const std::string page = "f" + std::to_string(f) + "/p" + std::to_string(p) + ".htm";
            const bool noindex = (f + p) % 7 == 0;
            tree.WriteFile(page, noindex ? "<meta name=robots content=noindex>" : "<title>t");
            const UnixTime time = 1600000000 + f * 1000 + p;
            tree.SetModificationTime(page, time);
            if (!noindex) time_of["http://s.org/" + page] = W3cDateTime(time);
        }
    }
    ListOptions text_options;
    testing::BuildUrlListOf(tree.root(), "htm", "http://s.org/", "all.txt", text_options);
    for (const char* file_name : {"sitemap.xml", "sitemap.xml.gz"}) {
        ListOptions options;
        options.format = ListFormat::kXml;
        options.indexable = true;
        const UrlListResult result =
            testing::BuildUrlListOf(tree.root(), "htm", "http://s.org/", file_name, options);
        EXPECT_EQ(result.count, static_cast<long long>(time_of.size()));
        const std::optional<std::string> list = IsGzipName(file_name)
                                                    ? testing::ReadGzipFile(tree.Path(file_name))
                                                    : tree.ReadFile(file_name);
        ASSERT_TRUE(list.has_value());
        std::string order;
        const std::regex entry("<loc>([^<]*)</loc><lastmod>([^<]*)</lastmod>");
        for (auto it = std::sregex_iterator(list->begin(), list->end(), entry);
             it != std::sregex_iterator(); ++it) {
            EXPECT_EQ((*it)[2].str(), time_of[(*it)[1].str()]) << (*it)[1].str();
            order += (*it)[1].str() + "\r\n";
        }
        // The walk's order, less the pages left out.
        std::string all_but_left_out;
        const std::string all = *tree.ReadFile("all.txt");
        for (std::size_t at = 0; at < all.size();) {
            const std::size_t end = all.find("\r\n", at);
            const std::string url = all.substr(at, end - at);
            if (time_of.count(url) != 0) all_but_left_out += url + "\r\n";
            at = end + 2;
        }
        EXPECT_TRUE(order == all_but_left_out) << file_name;
    }
}

TEST(IndexablePages, APageThatCannotBeReadStaysAndIsNamed) {
    TempTree tree;
    tree.WriteFile("here.htm", "<meta name=robots content=noindex>");
    std::vector<std::string> written;
    IndexablePages pages(
        tree.root(), "https://site.ru/", HeadUse{}, FolderIndexNames(""),
        [&](std::string_view url, std::optional<std::int64_t>, std::optional<std::int64_t>,
            std::vector<AlternateUrl>, std::string_view, bool) { written.emplace_back(url); });
    // Removed between the walk and the reading.
    pages.Add({.relative_path = "gone.htm", .folder = nullptr, .modified = {}, .ask_time = false},
              {"https://site.ru/gone.htm", false, {}});
    pages.Add({.relative_path = "here.htm", .folder = nullptr, .modified = {}, .ask_time = false},
              {"https://site.ru/here.htm", false, {}});
    const IndexableSummary summary = pages.Finish();
    EXPECT_EQ(written, std::vector<std::string>{"https://site.ru/gone.htm"});
    EXPECT_EQ(summary.pages_unreadable, 1);
    ASSERT_EQ(summary.unreadable.size(), 1u);
    EXPECT_EQ(summary.unreadable[0].path, tree.Path("gone.htm"));
    EXPECT_FALSE(summary.unreadable[0].reason.empty());
    EXPECT_EQ(summary.noindex.count, 1);
}

// --lastmod page: the date each head states, else the next source; the heads are read for
// their dates alone unless --indexable asks more, and a date that does not parse is counted.
TEST(IndexableList, StatedDatesGiveLastmodWithOrWithoutJudging) {
    TempTree tree;
    tree.WriteFile("article.htm",
                   "<head><meta property='article:modified_time' "
                   "content='2024-05-01T10:20:30+03:00'></head>");
    tree.WriteFile("json.htm",
                   "<head><script type=application/ld+json>{\"dateModified\": \"2023-01-02\"}"
                   "</script><meta name=robots content=noindex></head>");
    tree.WriteFile("bad.htm", "<head><meta itemprop=dateModified content='yesterday'></head>");
    tree.WriteFile("plain.htm", "<head></head>");
    tree.SetModificationTime("bad.htm", 951782400);  // 2000-02-29T00:00:00Z
    tree.SetModificationTime("plain.htm", 951782400);
    for (const bool judge : {false, true}) {
        SCOPED_TRACE(judge ? "--indexable" : "dates only");
        ListOptions options;
        options.format = ListFormat::kXml;
        options.sort = true;
        options.indexable = judge;
        options.lastmod_sources = {LastmodSource::kPage, LastmodSource::kMtime};
        const UrlListResult result =
            testing::BuildUrlListOf(tree.root(), "htm", "https://site.ru/", "map.xml", options);
        const std::string xml = tree.ReadFile("map.xml").value();
        EXPECT_THAT(xml, HasSubstr("<loc>https://site.ru/article.htm</loc>"
                                   "<lastmod>2024-05-01T07:20:30+00:00</lastmod>"));
        EXPECT_THAT(xml, HasSubstr("<loc>https://site.ru/bad.htm</loc>"
                                   "<lastmod>2000-02-29T00:00:00+00:00</lastmod>"));
        EXPECT_THAT(xml, HasSubstr("<loc>https://site.ru/plain.htm</loc>"
                                   "<lastmod>2000-02-29T00:00:00+00:00</lastmod>"));
        const std::string json_entry =
            "<loc>https://site.ru/json.htm</loc><lastmod>2023-01-02T00:00:00+00:00</lastmod>";
        if (judge) {
            EXPECT_THAT(xml, Not(HasSubstr("json.htm")));  // noindex
        } else {
            EXPECT_THAT(xml, HasSubstr(json_entry));
        }
        EXPECT_EQ(result.pages_with_unparsed_dates, 1);
    }
}

}  // namespace
}  // namespace velmora
