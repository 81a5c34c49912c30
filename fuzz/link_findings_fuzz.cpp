// Feeds the link graph arbitrary pages, links and ids, line by line: "p" + a path adds a page
// (its listing from the path's length), "a" + an id gives the page's ids, any other first byte
// a link (its kind and whether it names a page file from that byte) whose href, URL and file are
// the rest, a fragment after its first "#". Whatever comes, the findings count what they name,
// their report is JSON that parses, and nothing reads outside what it was given.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "run/link_findings.h"
#include "run/link_report_json.h"

namespace {

using velmora::FindingKind;

void Feed(velmora::LinkFindings& findings, std::string_view line) {
    if (line.empty()) return;
    const unsigned char command = static_cast<unsigned char>(line.front());
    const std::string_view rest = line.substr(1);
    if (command == 'p') {
        findings.AddPage(rest, static_cast<velmora::PageListing>(rest.size() % 7));
    } else if (command == 'a') {
        findings.AddAnchors({std::string(rest)});
    } else {
        velmora::FoundLink link;
        link.href = rest;
        link.url = rest;
        link.line = static_cast<std::uint32_t>(rest.size() + 1);
        link.target = static_cast<velmora::LinkTargetKind>(command % 3);
        const std::size_t hash = rest.find('#');
        link.file = rest.substr(0, hash);
        if (hash != std::string_view::npos) link.fragment = rest.substr(hash + 1);
        link.page_file = (command & 8) != 0;
        findings.AddLink(link);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        lines.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    velmora::LinkFindings findings({"index.htm", std::string(lines.front())});
    for (const std::string_view line : lines) Feed(findings, line);
    // Pages of an even length read again give every line as an id; the others cannot be read.
    const velmora::LinkSummary summary =
        findings.Finish([&](std::string_view path) -> std::optional<std::vector<std::string>> {
            if (path.size() % 2 != 0) return std::nullopt;
            return std::vector<std::string>(lines.begin(), lines.end());
        });
    long long counts[4] = {};
    findings.Visit([&](const velmora::LinkFinding& finding) {
        ++counts[static_cast<int>(finding.kind)];
        if (finding.kind == FindingKind::kBrokenFragment && !finding.fragment) __builtin_trap();
    });
    if (counts[0] != summary.broken_links.count || counts[1] != summary.broken_fragments.count ||
        counts[2] != summary.orphans.count || counts[3] != summary.linked_not_listed.count) {
        __builtin_trap();
    }
    if (summary.broken_links.count + summary.external_links > summary.links) __builtin_trap();
    std::ostringstream out;
    velmora::WriteLinkReportJson(findings, summary, out);
    const nlohmann::json report = nlohmann::json::parse(out.str(), nullptr, false);
    if (report.is_discarded() || !report.contains("findings")) __builtin_trap();
    const long long written = static_cast<long long>(report["findings"].size());
    if (written != counts[0] + counts[1] + counts[2] + counts[3]) __builtin_trap();
    return 0;
}
