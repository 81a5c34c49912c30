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
    RunReport report;  // what the walk did, as the log told it; empty unless `listed`
};

// What a finished walk did, as RunSiteList reports it (ReportLines); the earlier list counts
// as kept when no page was found and a file of the list's name is there.
RunReport MakeRunReport(const RunPlan& plan, const UrlListResult& result);

// Makes the run's plan (MakeRunPlan), logging the first problem of the inputs (ProblemLine).
// Else logs the plan's warnings (InputWarningLine), "...", then between WalkStarted and WalkEnded
// builds the list as `options` ask and logs what it did (MakeRunReport, ReportLines).
// WriteError, ReadError (robots.txt, before the list is written), RunInterrupted and other
// failures propagate to the caller after WalkEnded.
RunSummary RunSiteList(const RunInputs& inputs, RunReporter& reporter,
                       const ListOptions& options = {});

}  // namespace velmora
