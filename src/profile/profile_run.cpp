/*
 * Turns a profile's fields and options into the inputs and list options of one run, with warnings
 * for what was replaced, dropped or will not work as written. MakeProfileRun works on its own copy
 * of the options: it first replaces a lastmod text that cannot be read, then drops conflicting
 * options, and only then copies the result into the run. Warnings are added in the order of these
 * steps. The other public functions only inspect or return values, so they can be called without
 * building a run.
 */
#include "profile/profile_run.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/paths.h"
#include "run/lastmod_sources.h"
#include "text/pattern_list.h"
#include "text/text.h"
#include "texts/command_line.h"
#include "texts/profile_options.h"
#include "url/site_url_check.h"

namespace velmora {
namespace {

// The match is exact: "XML" gives nullopt just as "" does, and RunInputs is then told of no chosen
// format.
std::optional<ListFormat> FormatOf(const std::string& format) {
    if (format == "txt") return ListFormat::kText;
    if (format == "xml") return ListFormat::kXml;
    return std::nullopt;
}

// --index is compared with a page's name alone, never with its folders.
void WarnAboutIndexName(const std::string& index_name, std::vector<LogLine>& warnings) {
    // An empty name has no separator and gives no warning. A name that does is still passed on to
    // the run unchanged.
    if (std::none_of(index_name.begin(), index_name.end(), platform::IsPathSeparator)) return;
    warnings.push_back(WarningLine(FillTemplate(texts::kIndexNameHasFolder, {index_name})));
}

// Drops the option each conflict names, with its warning.
void DropConflicts(const ProfileFields& fields, ProfileOptions& options,
                   std::vector<LogLine>& warnings) {
    // The conflicts are all found before the loop changes an option, so switching one off cannot
    // hide the next.
    for (const OptionConflict conflict : FindOptionConflicts(fields, options)) {
        switch (conflict) {
            case OptionConflict::kSlashWithoutCleanUrls:
                options.slash = false;
                warnings.push_back(WarningLine(texts::kOptionSlashWithoutCleanUrls));
                break;
            case OptionConflict::kRobotsTxtNotAtRoot:
                options.robots_txt = false;
                warnings.push_back(WarningLine(
                    FillTemplate(texts::kOptionRobotsTxtNotAtRoot, {Trim(fields.site_url)})));
                break;
        }
    }
}

}  // namespace

std::optional<LogLine> ExclusionListWarning(const std::string& exclusions) {
    const UnreadPatterns unread = FindUnreadPatterns(exclusions);
    switch (unread.kind) {
        case UnreadPatterns::Kind::kNone:
            return std::nullopt;
        case UnreadPatterns::Kind::kLastItemOpen:
            return WarningLine(FillTemplate(texts::kOptionExclusionsLastItemOpen,
                                            {exclusions, unread.rest, exclusions}));
        case UnreadPatterns::Kind::kAfterEmptyItem:
            return WarningLine(
                FillTemplate(texts::kOptionExclusionsEndEarly, {exclusions, unread.rest}));
    }
    // Each case above returns; this is reached only by a value outside the enumeration.
    return std::nullopt;
}

std::vector<OptionConflict> FindOptionConflicts(const ProfileFields& fields,
                                                const ProfileOptions& options) {
    std::vector<OptionConflict> conflicts;
    if (options.slash && !options.clean_urls) {
        conflicts.push_back(OptionConflict::kSlashWithoutCleanUrls);
    }
    // A URL with no host has no root either: the run refuses it for what it is.
    const std::string site_url = Trim(fields.site_url);
    // The order of the tests matters: IsHostRoot is asked only about a URL in which
    // FindSiteUrlFault finds no fault.
    if (options.robots_txt && FindSiteUrlFault(site_url) == SiteUrlFault::kNone &&
        !IsHostRoot(site_url)) {
        conflicts.push_back(OptionConflict::kRobotsTxtNotAtRoot);
    }
    return conflicts;
}

ProfileRun MakeProfileRun(const ProfileFields& fields, const ProfileOptions& options,
                          const std::vector<UnreadOption>& unread) {
    ProfileRun run;
    for (const UnreadOption& option : unread) {
        run.warnings.push_back(WarningLine(
            FillTemplate(texts::kOptionUnread, {StoredValueText(option.value), option.name})));
    }
    ProfileOptions chosen = ReadableOptions(options);
    // ReadableOptions changes nothing but lastmod, so a difference here means the stored text was
    // refused. The warning quotes that text, not the default that replaced it.
    if (chosen.lastmod != options.lastmod) {
        run.warnings.push_back(
            WarningLine(FillTemplate(texts::kOptionUnread, {options.lastmod, kOptionLastmodName})));
    }
    // Must come before the options are copied into the list below, or the run would keep the ones
    // dropped here.
    DropConflicts(fields, chosen, run.warnings);
    if (std::optional<LogLine> warning = ExclusionListWarning(chosen.exclusions)) {
        run.warnings.push_back(std::move(*warning));
    }
    WarnAboutIndexName(chosen.index_name, run.warnings);

    run.inputs = RunInputs(fields.folder, fields.extension, fields.site_url, fields.file_name,
                           FormatOf(chosen.format));
    ListOptions& list = run.options;
    // value() throws on a text that cannot be parsed; ReadableOptions has already put the default
    // in place of such a text, so the default itself must stay parseable.
    list.lastmod_sources = ParseLastmodSources(chosen.lastmod).value();
    // An empty set of sources is a valid answer, unlike nullopt, and turns lastmod off.
    list.lastmod = !list.lastmod_sources.empty();
    list.index_name = chosen.index_name;
    list.indexable = chosen.indexable;
    list.clean_urls = chosen.clean_urls;
    list.slash = chosen.slash;
    list.robots_txt = chosen.robots_txt;
    list.split = chosen.split;
    list.sort = chosen.sort;
    list.ascii = chosen.ascii;
    list.patterns = chosen.exclusions;
    return run;
}

ProfileOptions ReadableOptions(ProfileOptions options) {
    // The default comes from a newly made ProfileOptions, so it follows the struct if that
    // changes. The parameter is a copy, and the caller's options keep their text.
    if (!ParseLastmodSources(options.lastmod)) options.lastmod = ProfileOptions().lastmod;
    return options;
}

}  // namespace velmora
