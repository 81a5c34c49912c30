#pragma once

#include <string>

#include "list/list_options.h"
#include "run/run_plan.h"
#include "run/run_report.h"
#include "run/run_reporter.h"
#include "run/url_list.h"

namespace velmora {

// How a run ended.
struct RunSummary {
    bool listed = false;  // the checks passed and the search ran to its end
    long long count = 0;  // URLs written
    long long folders_unreadable = 0;
    long long pages_unreadable = 0;  // pages whose heads could not be read (ListOptions::indexable)
    bool over_limits = false;  // a list file holds more than search engines read from one file
    bool robots_txt_left_alone = false;  // the list was written, robots.txt could not be edited
};

// Makes the run's plan (MakeRunPlan), logging the first problem of the inputs as its error line
// ("Ошибка: ..."). Else
// logs what is wrong with the extension or the site URL (the plan's warnings), "...",
// then between WalkStarted and WalkEnded builds the list as `options` ask and logs the result
// line, one information line naming the pages the exclusion patterns left out (how many, the
// first ten), then warning lines: the folders that could not be read (the first ten named with the
// system's reason, then how many more, then the count), a robots.txt left as it was
// (RunSummary::robots_txt_left_alone), what the list left out (UrlListWarnings), the pages whose
// URLs are too long for an XML list's loc (one line: how many, the first ten), a list file over
// the limits search engines read, and an earlier list left as it was when no page was found.
// WriteError, ReadError (robots.txt, before the list is written), RunInterrupted and other
// failures propagate to the caller after WalkEnded.
// What a finished walk did, as RunSiteList reports it (ReportLines).
RunReport MakeRunReport(const RunPlan& plan, const UrlListResult& result);

RunSummary RunSiteList(const RunInputs& inputs, RunReporter& reporter,
                       const ListOptions& options = {});

}  // namespace velmora
