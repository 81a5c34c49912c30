#pragma once

// The whole link finding as JSON, for scripts: its counts and every finding with its kind, page,
// href, resolved URL, target file and line. The document's form is docs/link-report.schema.json.

#include <ostream>

#include "run/link_findings.h"

namespace velmora {

// The form's version, written as "version": raised when a field changes its meaning.
inline constexpr int kLinkReportVersion = 1;

// Writes `summary` and every finding of `findings` (after Finish, as Visit gives them) to `out`
// as one JSON object and a newline, finding by finding, so that a long report is never held
// whole. Bytes that are not UTF-8 (a path of a folder that names files in another encoding)
// become U+FFFD: JSON holds UTF-8 only. A failed write shows in `out`'s state.
void WriteLinkReportJson(const LinkFindings& findings, const LinkSummary& summary,
                         std::ostream& out);

}  // namespace velmora
