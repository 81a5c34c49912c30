#include "run/link_report_json.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "support/temp_tree.h"

namespace velmora {
namespace {

using Json = nlohmann::json;

// A small site with each kind of finding: its pages and links as the run would feed them.
struct FixtureSite {
    LinkFindings findings{{"index.htm"}};
    LinkSummary summary;

    FixtureSite() {
        findings.AddPage("index.htm", PageListing::kListed);
        findings.AddAnchors({"top-news"});
        Link("news/старое.htm", "news/%D1%81%D1%82%D0%B0%D1%80%D0%BE%D0%B5.htm", 4,
             LinkTargetKind::kNoFile, "news/старое.htm");
        Link("about.htm#team", "about.htm", 5, LinkTargetKind::kFile, "about.htm", "team");
        Link("draft.htm", "draft.htm", 6, LinkTargetKind::kFile, "draft.htm");
        Link("https://other.example/", "", 7, LinkTargetKind::kExternal);
        findings.AddPage("about.htm", PageListing::kListed);
        findings.AddAnchors({"contacts"});
        Link("index.htm", "", 2, LinkTargetKind::kFile, "index.htm");
        findings.AddPage("draft.htm", PageListing::kNoindex);
        findings.AddPage("lost.htm", PageListing::kListed);
        summary = findings.Finish([](std::string_view) { return std::nullopt; });
    }

    // A link of the page last added; `url_path` below https://example.org/.
    void Link(const std::string& href, const std::string& url_path, std::uint32_t line,
              LinkTargetKind kind, const std::string& file = {},
              std::optional<std::string> fragment = std::nullopt) {
        const std::string url =
            kind == LinkTargetKind::kExternal ? href : "https://example.org/" + url_path;
        FoundLink link;
        link.href = href;
        link.url = url;
        link.line = line;
        link.target = kind;
        link.file = file;
        if (fragment) link.fragment = *fragment;
        findings.AddLink(link);
    }

    std::string Report() const {
        std::ostringstream out;
        WriteLinkReportJson(findings, summary, out);
        return out.str();
    }
};

TEST(LinkReportJson, WritesTheWholeFindingAsOneDocument) {
    const FixtureSite site;
    const std::string report = site.Report();
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.back(), '\n');
    const Json expected = Json::parse(R"({
      "version": 1,
      "counts": {"pages": 4, "links": 5, "broken_links": 1, "broken_fragments": 1,
                 "orphans": 1, "linked_not_listed": 1, "external_links": 1,
                 "fragments_unchecked": 0},
      "findings": [
        {"kind": "broken_link", "page": "index.htm", "element": "a", "attribute": "href",
         "href": "news/старое.htm",
         "url": "https://example.org/news/%D1%81%D1%82%D0%B0%D1%80%D0%BE%D0%B5.htm",
         "line": 4, "target": "news/старое.htm"},
        {"kind": "broken_fragment", "page": "index.htm", "element": "a", "attribute": "href",
         "href": "about.htm#team", "url": "https://example.org/about.htm", "fragment": "team",
         "line": 5, "target": "about.htm"},
        {"kind": "orphan", "page": "lost.htm"},
        {"kind": "linked_not_listed", "page": "index.htm", "element": "a", "attribute": "href",
         "href": "draft.htm", "url": "https://example.org/draft.htm", "line": 6,
         "target": "draft.htm", "reason": "noindex"}
      ]
    })");
    EXPECT_EQ(Json::parse(report), expected) << report;
}

// Every finding, not only the first ten the log names; bytes that are no UTF-8 replaced.
TEST(LinkReportJson, WritesEveryFindingInUtf8) {
    LinkFindings findings({});
    const std::string odd_path = "\xEF\xF0\xE8\xE2\xE5\xF2.htm";  // a name in windows-1251
    findings.AddPage(odd_path, PageListing::kListed);
    std::vector<std::string> hrefs;
    for (int i = 0; i < 30; ++i) hrefs.push_back("gone" + std::to_string(i) + ".htm");
    for (std::uint32_t i = 0; i < hrefs.size(); ++i) {
        FoundLink link;
        link.href = hrefs[i];
        link.url = "https://example.org/gone.htm";
        link.line = i + 1;
        link.target = LinkTargetKind::kNoFile;
        link.file = hrefs[i];
        findings.AddLink(link);
    }
    const LinkSummary summary = findings.Finish(nullptr);
    std::ostringstream out;
    WriteLinkReportJson(findings, summary, out);
    const Json report = Json::parse(out.str());
    ASSERT_EQ(report["findings"].size(), 31u);  // 30 broken links and the orphan
    for (std::size_t i = 0; i < hrefs.size(); ++i) {
        EXPECT_EQ(report["findings"][i]["href"], hrefs[i]);
        EXPECT_EQ(report["findings"][i]["line"], i + 1);
    }
    EXPECT_EQ(report["findings"][0]["page"], "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD.htm");
}

#if !defined(_WIN32)  // python3-jsonschema (scripts/setup) is Linux's
// Validates `report` against the committed schema with python3-jsonschema: "" when valid, else
// what the validator said.
std::string SchemaErrors(const std::string& report) {
    testing::TempTree tree;
    tree.WriteFile("report.json", report);
    const std::string check =
        "import json, sys, jsonschema\n"
        "schema = json.load(open(sys.argv[1], encoding='utf-8'))\n"
        "jsonschema.Draft202012Validator.check_schema(schema)\n"
        "jsonschema.validate(json.load(open(sys.argv[2], encoding='utf-8')), schema,\n"
        "                    cls=jsonschema.Draft202012Validator)\n";
    std::string error;
    const std::optional<platform::ProgramOutput> ran = platform::RunProgram(
        "python3", {"-c", check, VELMORA_LINK_REPORT_SCHEMA, tree.Path("report.json")}, error);
    if (!ran) return "python3 did not start: " + error;
    return ran->exit_code == 0 ? std::string() : ran->err;
}

TEST(LinkReportJson, MeetsItsSchema) {
    const std::string report = FixtureSite().Report();
    EXPECT_EQ(SchemaErrors(report), "");
    // The schema is no formality: a report missing a field or with one too many fails it.
    Json broken = Json::parse(report);
    broken["findings"][0].erase("line");
    EXPECT_NE(SchemaErrors(broken.dump()), "");
    Json extra = Json::parse(report);
    extra["findings"][2]["line"] = 3;
    EXPECT_NE(SchemaErrors(extra.dump()), "");
}
#endif

}  // namespace
}  // namespace velmora
