#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "list/list_options.h"
#include "list/list_writer.h"
#include "list/robots_sitemap.h"
#include "run/indexable_pages.h"
#include "run/listed_urls.h"
#include "run/page_search.h"
#include "run/run_plan.h"

namespace velmora {

struct UrlListResult {
    long long count = 0;                       // URLs written (0: no file was created or touched)
    long long folders_unreadable = 0;          // from the search
    std::vector<UnreadableFolder> unreadable;  // the first of them, named
    long long pages_excluded = 0;              // pages options.patterns left out (the search's)
    std::vector<std::string> excluded;         // the first of them, named as the search names them
    // When the search found no page: the files of other page extensions (the search's).
    std::vector<ExtensionCount> other_page_files;
    ListSummary list;                     // how the URLs went into files
    long long pages_repeating_a_url = 0;  // pages left out: their URL was listed already
    std::vector<RepeatedUrl> repeated;    // the first ten of them
    // With --clean-urls: pages listed with a clean URL that a folder beside them has too
    // (FolderNamesakes), and the first ten of them.
    long long pages_beside_namesake_folder = 0;
    std::vector<std::string> beside_namesake_folder;
    IndexableSummary indexable;  // with ListOptions::indexable: what was left out
    // With ListOptions::robots_txt: the URLs robots.txt got a line for, and those it named
    // already.
    std::vector<std::string> robots_txt_added;
    std::vector<std::string> robots_txt_named;
    std::vector<std::string> robots_txt_dropped;  // lines of removed parts that went
    // Why robots.txt was left as it is though the list was written; empty when it was not.
    std::string robots_txt_left_alone;
    // Why a lastmod source could not be asked (git missing, no repository...); empty if none.
    std::string lastmod_problem;
    long long pages_with_unparsed_dates = 0;  // --lastmod page: heads stating an unread date
};

// The edit of robots.txt after a list was written: a line for each file search engines read (the
// list, a split XML list's index, each part of a split text list), and the lines of the parts
// `summary` says the run removed dropped; all as ASCII URLs below `site_url`.
RobotsTxtEdit RobotsTxtEditFor(std::string_view site_url, std::string_view file_name,
                               const ListOptions& options, const ListSummary& summary);

// Searches the plan's open folder for its pages not excluded by its exclusion list,
// the list's own files left out (ListFileNames: itself, its parts, its index), and writes their
// URLs to folder + file_name as the plan's options ask (default: one URL a line, each
// ending with CR LF, UTF-8 without a byte-order mark, in the order found). Every file, each
// part and the index included, goes through AtomicFileWriter: it gets its name only when the
// whole list is complete, and a link's target is replaced. The walk and the files stay in the
// plan's open folder even if it is renamed meanwhile. With no page found nothing is
// written. Control bytes and bytes that are not UTF-8 in `site_url` are percent-encoded. Each
// URL is listed once: of two pages that would share one (index.htm and INDEX.htm of a folder
// with --index), the first found keeps it, or with `sort` the first in that order.
// With options.robots_txt, robots.txt is checked before anything is written (CheckRobotsTxt:
// ReadError) and edited after the list is in place (EditRobotsTxt).
// Throws WriteError when a file cannot be written and RunInterrupted when a stop is requested
// before the files are named; either way the old files stay as they were.
UrlListResult BuildUrlList(const RunPlan& plan, const PendingEvents& pending_events = {},
                           WalkProgress* progress = nullptr);

// The warning lines ("Предупреждение: ...") about what the list left out: the pages whose URL
// an earlier page had (the first ten named with both paths, then how many more), the pages
// written without lastmod because their time cannot be right, and (one line) the pages whose
// clean URL a folder beside them has. Empty when there is nothing to say.
std::vector<std::string> UrlListWarnings(const UrlListResult& result);

}  // namespace velmora
