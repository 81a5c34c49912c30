#include "run/link_report_json.h"

#include <nlohmann/json.hpp>
#include <string>

namespace velmora {
namespace {

using Json = nlohmann::ordered_json;

std::string Dump(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json FindingJson(const LinkFinding& finding) {
    Json json;
    json["kind"] = FindingKindName(finding.kind);
    json["page"] = finding.page;
    if (finding.kind == FindingKind::kOrphan) return json;
    // A page linked but not listed whose first link is not known names no link.
    if (finding.line != 0) {
        json["element"] = page::LinkElementName(finding.element);
        json["attribute"] = page::LinkAttributeName(finding.attribute);
        json["href"] = finding.href;
        json["url"] = finding.url;
        if (finding.fragment) json["fragment"] = *finding.fragment;
        json["line"] = finding.line;
    }
    json["target"] = finding.target;
    if (finding.kind == FindingKind::kLinkedNotListed) {
        json["reason"] = PageListingName(finding.reason);
    }
    return json;
}

}  // namespace

void WriteLinkReportJson(const LinkFindings& findings, const LinkSummary& summary,
                         std::ostream& out) {
    Json counts;
    counts["pages"] = summary.pages;
    counts["links"] = summary.links;
    counts["broken_links"] = summary.broken_links.count;
    counts["broken_fragments"] = summary.broken_fragments.count;
    counts["orphans"] = summary.orphans.count;
    counts["linked_not_listed"] = summary.linked_not_listed.count;
    counts["external_links"] = summary.external_links;
    counts["fragments_unchecked"] = summary.fragments_unchecked;
    out << "{\"version\":" << kLinkReportVersion << ",\"counts\":" << Dump(counts)
        << ",\"findings\":[";
    bool first = true;
    findings.Visit([&](const LinkFinding& finding) {
        out << (first ? "\n" : ",\n") << Dump(FindingJson(finding));
        first = false;
    });
    out << "]}\n";
}

}  // namespace velmora
