// --lastmod page on pages whose JSON-LD nests 100,000 levels deep: their heads are read on the
// head-reading queue's helper threads, whose stacks are smaller than the main thread's, so a
// script read by recursion would crash the whole run there.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "list/list_options.h"
#include "run/url_list.h"
#include "support/temp_tree.h"
#include "support/text_list.h"

namespace velmora {
namespace {

using ::testing::HasSubstr;
using testing::TempTree;

constexpr int kLevels = 100'000;

// A JSON-LD script element holding `json`.
std::string Script(const std::string& json) {
    return "<script type=\"application/ld+json\">" + json + "</script>";
}

// A page's node stating `date`, with a member nested kLevels deep through `open` (a "[" or an
// object's opening), closed again: valid JSON.
std::string DeepNode(const std::string& date, const std::string& open, char close) {
    std::string json = "{\"dateModified\":\"" + date + "\",\"a\":";
    for (int i = 0; i < kLevels; ++i) json += open;
    json += '0';
    json.append(kLevels, close);
    return json + "}";
}

// Arrays and objects, alternating.
std::string DeepMixed(const std::string& date) {
    std::string json = "{\"dateModified\":\"" + date + "\",\"a\":";
    std::string closing;
    for (int i = 0; i < kLevels; ++i) {
        json += i % 2 == 0 ? "[" : "{\"b\":";
        closing += i % 2 == 0 ? ']' : '}';
    }
    json += '0';
    json.append(closing.rbegin(), closing.rend());
    return json + "}";
}

// An over-deep script is skipped like broken JSON: its date is not the page's, the next source
// dates the page, and a good script after it on the same page still gives the date.
TEST(JsonLdDepth, OverDeepScriptIsSkippedOnTheHelperThreads) {
    TempTree tree;
    tree.WriteFile("arrays.htm", "<head>" + Script(DeepNode("2021-01-01", "[", ']')) + "</head>");
    tree.WriteFile("objects.htm",
                   "<head>" + Script(DeepNode("2021-01-01", "{\"b\":", '}')) + "</head>");
    tree.WriteFile("mixed.htm", "<head>" + Script(DeepMixed("2021-01-01")) +
                                    Script("{\"dateModified\":\"2023-01-02\"}") + "</head>");
    tree.WriteFile("unclosed.htm",
                   "<head>" + Script(std::string(kLevels, '[') + "\"dateModified\"") + "</head>");
    for (const char* page : {"arrays.htm", "objects.htm", "mixed.htm", "unclosed.htm"}) {
        tree.SetModificationTime(page, 951782400);  // 2000-02-29T00:00:00Z
    }
    ListOptions options;
    options.format = ListFormat::kXml;
    options.sort = true;
    options.lastmod_sources = {LastmodSource::kPage, LastmodSource::kMtime};

    const UrlListResult result =
        testing::BuildUrlListOf(tree.root(), "htm", "https://site.ru/", "map.xml", options);

    const std::string xml = tree.ReadFile("map.xml").value();
    for (const char* page : {"arrays.htm", "objects.htm", "unclosed.htm"}) {
        EXPECT_THAT(xml, HasSubstr(std::string("<loc>https://site.ru/") + page +
                                   "</loc><lastmod>2000-02-29T00:00:00+00:00</lastmod>"));
    }
    EXPECT_THAT(xml, HasSubstr("<loc>https://site.ru/mixed.htm</loc>"
                               "<lastmod>2023-01-02T00:00:00+00:00</lastmod>"));
    EXPECT_EQ(result.pages_with_unparsed_dates, 0);  // as a script that does not parse
}

}  // namespace
}  // namespace velmora
