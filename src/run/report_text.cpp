#include "run/report_text.h"

#include <cstddef>
#include <string>
#include <utility>

#include "list/list_file.h"
#include "text/text.h"
#include "texts/inputs.h"
#include "texts/run_report.h"
#include "url/url_encoding.h"

namespace velmora {
namespace {

// A count whose first items are named: the line of each named one (of `kind`, with its
// target), then how many more, then how many in all ("%d" in `more` and `total`); nothing when
// the count is 0.
void AddNamedCount(LogKind kind, std::vector<LogLine> named, long long count, const char* more,
                   const char* total, std::vector<LogLine>& lines) {
    if (count == 0) return;
    const auto named_count = static_cast<long long>(named.size());
    for (LogLine& line : named) lines.push_back(std::move(line));
    if (count > named_count) lines.push_back({kind, FillTemplate(more, {count - named_count})});
    lines.push_back({kind, FillTemplate(total, {count})});
}

// The first item's target, if there is one.
std::string FirstOf(const std::vector<std::string>& items) {
    return items.empty() ? std::string() : items.front();
}

// How many parts of a split list the line of the written files names.
constexpr std::size_t kNamedPartFiles = 10;

// "«a», «b»": each name quoted.
std::string QuotedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) text += ", ";
        text += FillTemplate(texts::kQuotedName, {name});
    }
    return text;
}

// "«a», «b» и ещё 2": one line, so that thousands of items do not flood the log.
std::string NamedItems(const NamedCount& items) {
    std::string names = QuotedNames(items.named);
    const auto more = items.count - static_cast<long long>(items.named.size());
    if (more > 0) names += FillTemplate(texts::kAndMore, {more});
    return names;
}

// The list's first file (a split XML list's index, a split text list's first part) as a full
// path; empty when nothing was written.
std::string ListTarget(const RunReport& report) {
    return report.list_files.empty() ? std::string() : report.folder + report.list_files.front();
}

std::string FormatName(const RunReport& report) {
    const char* format =
        report.list_format == ListFormat::kXml ? texts::kFormatXml : texts::kFormatText;
    // Every file of a split list is compressed as its name asks.
    if (IsGzipName(report.list_files.front())) return FillTemplate(texts::kFormatGzip, {format});
    return format;
}

// Relative names of the parts, the first few named: split lists can have hundreds.
NamedCount PartFiles(const std::vector<std::string>& names, std::size_t first) {
    NamedCount parts{static_cast<long long>(names.size() - first), {}};
    for (std::size_t i = first; i < names.size() && parts.named.size() < kNamedPartFiles; ++i) {
        parts.named.push_back(names[i]);
    }
    return parts;
}

// The line naming the list's files and their format, after the result line.
void AddWrittenFiles(const RunReport& report, std::vector<LogLine>& lines) {
    if (report.list_files.empty()) return;
    const std::string target = ListTarget(report);
    const std::string format = FormatName(report);
    if (!report.split) {
        lines.push_back(
            InformationLine(FillTemplate(texts::kListWritten, {target, format}), target));
        return;
    }
    if (report.list_format == ListFormat::kXml) {
        const NamedCount parts = PartFiles(report.list_files, 1);  // after the index
        lines.push_back(InformationLine(
            FillTemplate(texts::kSplitXmlWritten, {target, format, parts.count, NamedItems(parts)}),
            target));
        return;
    }
    const NamedCount parts = PartFiles(report.list_files, 0);
    lines.push_back(
        InformationLine(FillTemplate(texts::kSplitTextWritten,
                                     {report.folder, format, parts.count, NamedItems(parts)}),
                        target));
}

// The hint at the extension that was meant, when no page was listed.
void AddOtherPageFiles(const RunReport& report, std::vector<LogLine>& lines) {
    if (report.other_page_files.empty()) return;
    std::string counts;
    for (const ExtensionCount& files : report.other_page_files) {
        if (!counts.empty()) counts += ", ";
        counts += FillTemplate(texts::kExtensionCount, {files.extension, files.count});
    }
    lines.push_back(WarningLine(
        FillTemplate(texts::kOtherPageExtensions, {report.extensions, counts}), report.folder));
}

void AddUnreadableFolders(const RunReport& report, std::vector<LogLine>& lines) {
    std::vector<LogLine> named;
    for (const UnreadableFolder& folder : report.unreadable_folders) {
        named.push_back(WarningLine(
            FillTemplate(texts::kFolderUnreadable, {folder.path, folder.reason}), folder.path));
    }
    AddNamedCount(LogKind::kWarning, std::move(named), report.folders_unreadable,
                  texts::kMoreFoldersUnreadable, texts::kFoldersUnreadable, lines);
}

void AddDates(const RunReport& report, std::vector<LogLine>& lines) {
    if (report.pages_with_unparsed_dates > 0) {
        lines.push_back(
            WarningLine(FillTemplate(texts::kDatesUnparsed, {report.pages_with_unparsed_dates})));
    }
    if (!report.lastmod_problem.empty()) {
        lines.push_back(
            WarningLine(FillTemplate(texts::kGitDatesNotTaken, {report.lastmod_problem})));
    }
}

void AddRemovedParts(const RunReport& report, std::vector<LogLine>& lines) {
    // The removed parts are gone: nothing to open.
    if (!report.removed_parts.empty()) {
        lines.push_back(InformationLine(
            FillTemplate(texts::kPartsRemoved, {static_cast<long long>(report.removed_parts.size()),
                                                QuotedNames(report.removed_parts)})));
    }
    for (const PartRemovalFailure& failure : report.part_removal_failures) {
        const std::string part = report.folder + failure.name;
        lines.push_back(
            WarningLine(FillTemplate(texts::kPartNotRemoved, {part, failure.reason}), part));
    }
}

// The robots.txt lines, with the removed parts between the lines added and those dropped.
// Each line about robots.txt names the file, to be opened.
void AddRobotsTxt(const RunReport& report, std::vector<LogLine>& lines) {
    const std::string robots_txt = report.folder + "robots.txt";
    for (const std::string& url : report.robots_txt_added) {
        lines.push_back(InformationLine(FillTemplate(texts::kRobotsTxtAdded, {url}), robots_txt));
    }
    for (const std::string& url : report.robots_txt_named) {
        lines.push_back(
            InformationLine(FillTemplate(texts::kRobotsTxtNamesList, {url}), robots_txt));
    }
    AddRemovedParts(report, lines);
    for (const std::string& url : report.robots_txt_dropped) {
        lines.push_back(InformationLine(FillTemplate(texts::kRobotsTxtDropped, {url}), robots_txt));
    }
    if (!report.robots_txt_left_alone.empty()) {
        lines.push_back(WarningLine(
            FillTemplate(texts::kRobotsTxtLeftAlone, {robots_txt, report.robots_txt_left_alone}),
            robots_txt));
    }
}

// One reason pages were left out of a list of indexable pages.
struct LeftOutReason {
    const PagesLeftOut& pages;
    const char* named;  // "%s": the page
    const char* more;   // "%d": how many more
    const char* total;  // "%d": how many in all
};

void AddLeftOut(const LeftOutReason& reason, std::vector<LogLine>& lines) {
    std::vector<LogLine> named;
    for (const std::string& page : reason.pages.named) {
        named.push_back(InformationLine(FillTemplate(reason.named, {page}), page));
    }
    AddNamedCount(LogKind::kInformation, std::move(named), reason.pages.count, reason.more,
                  reason.total, lines);
}

void AddUnreadablePages(const IndexableSummary& summary, std::vector<LogLine>& lines) {
    std::vector<LogLine> named;
    for (const UnreadablePage& page : summary.unreadable) {
        named.push_back(
            WarningLine(FillTemplate(texts::kPageUnreadable, {page.path, page.reason}), page.path));
    }
    AddNamedCount(LogKind::kWarning, std::move(named), summary.pages_unreadable,
                  texts::kMorePagesUnreadable, texts::kPagesUnreadable, lines);
}

void AddIndexable(const IndexableReport& report, std::vector<LogLine>& lines) {
    const IndexableSummary& summary = report.pages;
    if (summary.robots_txt == RobotsTxtUse::kNotRoot) {
        lines.push_back(
            InformationLine(FillTemplate(texts::kRobotsTxtNotAtRoot, {report.site_url})));
    }
    AddLeftOut(
        {summary.noindex, texts::kNoindexPage, texts::kMoreNoindexPages, texts::kNoindexPages},
        lines);
    AddLeftOut({summary.canonical, texts::kCanonicalPage, texts::kMoreCanonicalPages,
                texts::kCanonicalPages},
               lines);
    AddLeftOut(
        {summary.refresh, texts::kRefreshPage, texts::kMoreRefreshPages, texts::kRefreshPages},
        lines);
    AddLeftOut(
        {summary.robots, texts::kRobotsTxtPage, texts::kMoreRobotsTxtPages, texts::kRobotsTxtPages},
        lines);
    AddLeftOut({summary.error_page, texts::kErrorPage, texts::kMoreErrorPages, texts::kErrorPages},
               lines);
    AddUnreadablePages(summary, lines);
}

// What stops the list being read as meant: too long a loc, too big a file, an old list kept.
void AddListLimits(const RunReport& report, std::vector<LogLine>& lines) {
    if (report.too_long_for_loc.count > 0) {
        lines.push_back(WarningLine(
            FillTemplate(texts::kTooLongForLoc,
                         {report.too_long_for_loc.count, NamedItems(report.too_long_for_loc)})));
    }
    // How to split the list is each front end's own advice.
    if (report.over_limits) {
        lines.push_back(WarningLine(
            FillTemplate(texts::kOverLimits, {report.largest_urls, report.largest_bytes}),
            ListTarget(report)));
    }
    if (report.old_list_kept) {
        lines.push_back(WarningLine(FillTemplate(texts::kOldListKept, {*report.old_list_kept}),
                                    *report.old_list_kept));
    }
}

const char* ProblemText(InputProblemKind kind) {
    switch (kind) {
        case InputProblemKind::kNoFolder:
            return texts::kNoFolder;
        case InputProblemKind::kFolderMissing:
            return texts::kFolderMissing;
        case InputProblemKind::kFolderUnreadable:
            return texts::kLocalFolderUnreadable;
        case InputProblemKind::kNoExtension:
            return texts::kNoExtension;
        case InputProblemKind::kNoSiteUrl:
            return texts::kNoSiteUrl;
        case InputProblemKind::kNoFileName:
            return texts::kNoFileName;
        case InputProblemKind::kFileLeavesFolder:
            return texts::kFileLeavesFolder;
        case InputProblemKind::kSiteUrlInvalid:
        case InputProblemKind::kListName:
            break;
    }
    return "%s";
}

}  // namespace

LogLine ProblemLine(const InputProblem& problem) {
    switch (problem.kind) {
        case InputProblemKind::kFolderUnreadable:
            return ErrorLine(
                FillTemplate(ProblemText(problem.kind), {problem.folder, problem.reason}),
                problem.folder);
        case InputProblemKind::kSiteUrlInvalid:
            // Shown as it would go into the list: a pasted newline never splits the line.
            return ErrorLine(FillTemplate(problem.site_url_fault == SiteUrlFault::kNoHost
                                              ? texts::kSiteUrlNoHost
                                              : texts::kSiteUrlScheme,
                                          {EncodeSiteUrl(problem.site_url, NonAscii::kKeep)}));
        case InputProblemKind::kListName:
            return ErrorLine(problem.reason);
        default:
            return ErrorLine(ProblemText(problem.kind));
    }
}

LogLine InputWarningLine(const InputWarning& warning) {
    switch (warning.kind) {
        case InputWarningKind::kExtensionLooksLikePattern:
            return WarningLine(FillTemplate(texts::kExtensionLooksLikePattern, {warning.value}));
        case InputWarningKind::kExtensionHasDot:
            return WarningLine(FillTemplate(texts::kExtensionHasDot, {warning.value}));
        case InputWarningKind::kEmptyExtensionItem:
            return WarningLine(FillTemplate(texts::kEmptyExtensionItem, {warning.value}));
        case InputWarningKind::kSiteUrl:
            break;
    }
    return WarningLine(warning.value);
}

LogLine WriteFailureLine(std::string_view path, std::string_view reason) {
    return ErrorLine(FillTemplate(texts::kWriteFailure, {path, reason}), std::string(path));
}

LogLine ReadFailureLine(std::string_view path, std::string_view reason) {
    return ErrorLine(FillTemplate(texts::kReadFailure, {path, reason}), std::string(path));
}

namespace {

// ListLeftOutLines as warning lines, each naming the first page it names.
std::vector<LogLine> LeftOutLines(const RunReport& report) {
    std::vector<LogLine> lines;
    for (const RepeatedUrl& repeat : report.repeated) {
        lines.push_back(WarningLine(
            FillTemplate(texts::kRepeatedUrl, {repeat.listed, repeat.skipped, repeat.url}),
            repeat.listed));
    }
    const auto named = static_cast<long long>(report.repeated.size());
    if (report.pages_repeating_a_url > named) {
        lines.push_back(WarningLine(
            FillTemplate(texts::kMoreRepeatedUrls, {report.pages_repeating_a_url - named})));
    }
    if (report.beside_namesake_folder.count > 0) {
        lines.push_back(WarningLine(
            FillTemplate(texts::kBesideNamesakeFolder, {report.beside_namesake_folder.count,
                                                        NamedItems(report.beside_namesake_folder)}),
            FirstOf(report.beside_namesake_folder.named)));
    }
    if (report.times_left_out > 0) {
        lines.push_back(WarningLine(FillTemplate(texts::kTimesLeftOut, {report.times_left_out})));
    }
    return lines;
}

}  // namespace

std::vector<std::string> ListLeftOutLines(const RunReport& report) {
    std::vector<std::string> lines;
    for (LogLine& line : LeftOutLines(report)) lines.push_back(std::move(line.text));
    return lines;
}

std::vector<LogLine> ReportLines(const RunReport& report) {
    std::vector<LogLine> lines;
    lines.push_back(InformationLine(FillTemplate(texts::kResult, {report.folder, report.count}),
                                    ListTarget(report)));
    AddWrittenFiles(report, lines);
    AddOtherPageFiles(report, lines);
    if (report.excluded.count > 0) {
        lines.push_back(InformationLine(
            FillTemplate(texts::kExcluded, {report.excluded.count, NamedItems(report.excluded)}),
            FirstOf(report.excluded.named)));
    }
    AddUnreadableFolders(report, lines);
    AddDates(report, lines);
    AddRobotsTxt(report, lines);
    if (report.indexable) AddIndexable(*report.indexable, lines);
    for (LogLine& line : LeftOutLines(report)) lines.push_back(std::move(line));
    AddListLimits(report, lines);
    return lines;
}

}  // namespace velmora
