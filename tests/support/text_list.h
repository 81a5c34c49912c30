#pragma once

#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "list/list_options.h"
#include "run/report_text.h"
#include "run/run_plan.h"
#include "run/url_list.h"

namespace velmora::testing {

// BuildUrlList of the plan these inputs make, in `options.format`; throws std::runtime_error
// with the error line when the inputs make none. The file name is not judged (as for a list on
// a stream): these tests give BuildUrlList old files that no list wrote, which the run's own
// checks, tested through RunSiteList, would refuse.
inline UrlListResult BuildUrlListOf(const std::string& folder, std::string_view extension,
                                    std::string_view site_url, std::string_view file_name,
                                    const ListOptions& options,
                                    const PendingEvents& pending_events = {},
                                    WalkProgress* progress = nullptr) {
    const RunInputs inputs(folder, std::string(extension), std::string(site_url),
                           std::string(file_name), options.format);
    ListOptions unjudged = options;
    unjudged.stream = options.stream != nullptr ? options.stream : &std::cerr;
    PlanOrProblem made = MakeRunPlan(inputs, unjudged);
    if (const auto* problem = std::get_if<InputProblem>(&made)) {
        throw std::runtime_error(ProblemLine(*problem).text);
    }
    RunPlan& plan = std::get<RunPlan>(made);
    if (options.stream == nullptr) plan.options.stream = nullptr;
    return BuildUrlList(plan, pending_events, progress);
}

// BuildUrlList with the window's options: a text list in file-system order, with `patterns`
// as the exclusion list.
inline UrlListResult BuildTextList(const std::string& folder, std::string_view extension,
                                   std::string_view patterns, std::string_view site_url,
                                   std::string_view file_name,
                                   const PendingEvents& pending_events = {}) {
    ListOptions options;
    options.patterns = std::string(patterns);
    return BuildUrlListOf(folder, extension, site_url, file_name, options, pending_events);
}

}  // namespace velmora::testing
