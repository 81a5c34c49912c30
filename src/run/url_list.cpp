#include "run/url_list.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "list/list_file.h"
#include "list/part_names.h"
#include "list/robots_sitemap.h"
#include "platform/directory.h"
#include "platform/paths.h"
#include "run/page_stages.h"
#include "run/report_text.h"
#include "url/url_encoding.h"

namespace velmora {
namespace {

// Separates folders in the paths the walk gives and in list file names.
constexpr char kSeparator = platform::kPathSeparator;

// The URL of a file of the list, as robots.txt names it: `ascii_site` is the site URL
// encoded to ASCII.
std::string FileUrl(const std::string& ascii_site, std::string_view name) {
    std::string url = ascii_site;
    AppendPathSegments(url, name, kSeparator, NonAscii::kEncode);
    return url;
}

// The URLs of the files that make up the list, as robots.txt names them (ASCII): the list file,
// or the index of a split XML list; each part of a split text list, which has no index.
std::vector<std::string> ListFileUrls(const std::string& ascii_site, std::string_view file_name,
                                      const ListOptions& options, const ListSummary& summary) {
    std::vector<std::string> urls;
    if (options.split && options.format == ListFormat::kText) {
        for (int part = 1; part <= summary.parts; ++part) {
            urls.push_back(FileUrl(ascii_site, PartFileName(file_name, part)));
        }
    } else {
        urls.push_back(FileUrl(ascii_site, file_name));
    }
    return urls;
}

// Names the list in the folder's robots.txt and drops the lines of the parts the run removed,
// in one edit.
void NameListInRobotsTxt(const platform::Directory& root, const std::string& folder,
                         std::string_view site_url, std::string_view file_name,
                         const ListOptions& options, UrlListResult& result) {
    RobotsTxtResult edited =
        EditRobotsTxt(root, folder, RobotsTxtEditFor(site_url, file_name, options, result.list));
    result.robots_txt_added = std::move(edited.added);
    result.robots_txt_named = std::move(edited.named);
    result.robots_txt_dropped = std::move(edited.dropped);
    result.robots_txt_left_alone = std::move(edited.left_alone);
}

}  // namespace

RobotsTxtEdit RobotsTxtEditFor(std::string_view site_url, std::string_view file_name,
                               const ListOptions& options, const ListSummary& summary) {
    const std::string ascii_site = EncodeSiteUrl(site_url, NonAscii::kEncode);
    RobotsTxtEdit edit;
    edit.add = ListFileUrls(ascii_site, file_name, options, summary);
    for (const std::string& name : summary.removed_part_names) {
        edit.drop.push_back(FileUrl(ascii_site, name));
    }
    return edit;
}

UrlListResult BuildUrlList(const RunPlan& plan, const PendingEvents& pending_events,
                           WalkProgress* progress) {
    UrlListResult result;
    const std::string& folder = plan.folder;
    const std::string& file_name = plan.file_name;
    const ListOptions& options = plan.options;
    const platform::Directory& root = plan.root;
    // What robots.txt stops is known before the list replaces the old one.
    const bool edits_robots_txt = options.robots_txt && options.stream == nullptr;
    if (edits_robots_txt) CheckRobotsTxt(root, folder);
    // Nothing is created before the first page, so a search that finds none leaves an old
    // list untouched.
    ListWriter writer(root, folder, file_name, plan.list_site_url, kSeparator, options);
    const LastmodChain lastmod(options, folder);
    ListEntries entries(writer, file_name, options, lastmod);
    // The stages the pages pass, last first.
    UrlStage urls(plan, lastmod, entries);
    std::optional<HeadStage> heads;
    // Heads are read to judge the pages, or for the dates they state.
    if (options.indexable || lastmod.wants_stated_date()) heads.emplace(plan, lastmod, urls);
    PageStage& after_hold = heads ? static_cast<PageStage&>(*heads) : urls;
    std::optional<HoldStage> hold;
    if (options.sort || lastmod.waits_for_git()) hold.emplace(plan, lastmod, urls, after_hold);
    PageStage& first = hold ? static_cast<PageStage&>(*hold) : after_hold;
    // A list named with the page extension would list itself, its parts or its index, as an
    // earlier run left them.
    std::optional<ListFileNames> own_files;
    if (options.stream == nullptr && urls.IsPageName(platform::SplitLastName(file_name).name)) {
        own_files.emplace(file_name);
    }
    const FoundPageSink take_page = [&](const FoundPage& page) {
        const std::string_view relative = BelowFolder(folder, page.path());
        if (own_files && own_files->Names(relative)) return;
        first.Add({.relative_path = relative, .found = &page, .modified = std::nullopt});
    };
    SearchStats stats = FindPageFiles(root, folder, plan.extensions, plan.exclusions, take_page,
                                      pending_events, progress);
    result.folders_unreadable = stats.folders_unreadable;
    result.unreadable = std::move(stats.unreadable);
    result.pages_excluded = stats.pages_excluded;
    result.excluded = std::move(stats.excluded);
    result.other_page_files = std::move(stats.other_page_files);
    first.Finish();
    if (heads) result.indexable = heads->TakeSummary();
    result.lastmod_problem = lastmod.problem();
    result.pages_with_unparsed_dates = result.indexable.pages_with_unparsed_dates;
    result.list = entries.Commit();  // names nothing once a stop is requested
    result.count = result.list.urls;
    result.repeated = urls.listed().TakeRepeated();
    result.pages_repeating_a_url = urls.listed().left_out();
    if (std::optional<FolderNamesakes>& namesakes = urls.namesakes()) {
        result.pages_beside_namesake_folder = namesakes->count();
        result.beside_namesake_folder = namesakes->TakeNamed();
    }
    if (edits_robots_txt && result.count > 0) {
        NameListInRobotsTxt(root, folder, plan.site_url, file_name, options, result);
    }
    return result;
}

std::vector<std::string> UrlListWarnings(const UrlListResult& result) {
    RunReport report;
    report.pages_repeating_a_url = result.pages_repeating_a_url;
    report.repeated = result.repeated;
    report.beside_namesake_folder = {result.pages_beside_namesake_folder,
                                     result.beside_namesake_folder};
    report.times_left_out = result.list.times_left_out;
    return ListLeftOutLines(report);
}

}  // namespace velmora
