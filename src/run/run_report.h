#pragma once

// What a run did, as data: the front ends render it (ReportLines), tests read its fields.

#include <optional>
#include <string>
#include <vector>

#include "list/list_options.h"
#include "list/stale_parts.h"
#include "run/indexable_pages.h"
#include "run/listed_urls.h"
#include "run/page_search.h"

namespace velmora {

// How many items there were and the first of them, named.
struct NamedCount {
    long long count = 0;
    std::vector<std::string> named;

    bool operator==(const NamedCount&) const = default;
};

// With ListOptions::indexable: what the heads and robots.txt left out.
struct IndexableReport {
    IndexableSummary pages;
    std::string site_url;  // the plan's, named when robots.txt was not applied
};

struct RunReport {
    std::string folder;   // the plan's: native separators, ends with the separator
    long long count = 0;  // URLs written
    // The list's files this run wrote (ListSummary::written_names: a split XML list's index
    // first); none for standard output.
    std::vector<std::string> list_files;
    ListFormat list_format = ListFormat::kText;  // the plan's
    bool split = false;                          // the plan's: the list went into parts
    // When no page was listed: the extensions asked ("|" between them) and the files of other
    // page extensions the folder holds (SearchStats::other_page_files), for a hint.
    std::string extensions;
    std::vector<ExtensionCount> other_page_files;
    NamedCount excluded;  // pages the exclusion patterns left out
    long long folders_unreadable = 0;
    std::vector<UnreadableFolder> unreadable_folders;  // the first of them
    long long pages_with_unparsed_dates = 0;
    std::string lastmod_problem;                // why git dates were not taken; empty if they were
    std::vector<std::string> robots_txt_added;  // URLs robots.txt got a Sitemap line for
    std::vector<std::string> robots_txt_named;  // URLs robots.txt named already
    std::vector<std::string> removed_parts;     // old parts of the list removed
    std::vector<PartRemovalFailure> part_removal_failures;
    std::vector<std::string> robots_txt_dropped;  // Sitemap lines of removed parts
    std::string robots_txt_left_alone;            // why robots.txt was not edited; empty if it was
    std::optional<IndexableReport> indexable;
    long long pages_repeating_a_url = 0;
    std::vector<RepeatedUrl> repeated;  // the first of them
    NamedCount beside_namesake_folder;  // --clean-urls pages a folder of the same name shadows
    long long times_left_out = 0;       // pages written without lastmod: impossible times
    NamedCount too_long_for_loc;        // pages left out of an XML list: loc too long
    bool over_limits = false;           // a list file holds more than search engines read
    long long largest_urls = 0;
    long long largest_bytes = 0;
    // The list file an earlier run wrote, left as it was because no page was found.
    std::optional<std::string> old_list_kept;

    // Whether the list holds everything the folder gave: no folder or page could not be read,
    // and robots.txt names it when it was to.
    bool complete() const {
        return folders_unreadable == 0 && robots_txt_left_alone.empty() &&
               (!indexable || indexable->pages.pages_unreadable == 0);
    }
};

}  // namespace velmora
