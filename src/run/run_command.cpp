#include "run/run_command.h"

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/queries.h"
#include "run/report_text.h"
#include "run/url_list.h"

namespace velmora {
namespace {

// Brackets the walk, so that every way out of a run ends it: a driver's busy state or
// progress line never outlives the run.
class WalkScope {
  public:
    explicit WalkScope(RunReporter& reporter) : reporter_(reporter) { reporter_.WalkStarted(); }
    ~WalkScope() { reporter_.WalkEnded(); }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

  private:
    RunReporter& reporter_;
};

// The walk's outcome as the report states it: the counts, the names and the reasons.
void FillFromResult(const UrlListResult& result, RunReport& report) {
    report.count = result.count;
    report.excluded = {result.pages_excluded, result.excluded};
    report.folders_unreadable = result.folders_unreadable;
    report.unreadable_folders = result.unreadable;
    report.pages_with_unparsed_dates = result.pages_with_unparsed_dates;
    report.lastmod_problem = result.lastmod_problem;
    report.robots_txt_added = result.robots_txt_added;
    report.robots_txt_named = result.robots_txt_named;
    report.robots_txt_dropped = result.robots_txt_dropped;
    report.robots_txt_left_alone = result.robots_txt_left_alone;
    report.pages_repeating_a_url = result.pages_repeating_a_url;
    report.repeated = result.repeated;
    report.beside_namesake_folder = {result.pages_beside_namesake_folder,
                                     result.beside_namesake_folder};
}

void FillFromList(const ListSummary& list, RunReport& report) {
    report.list_files = list.written_names;
    report.removed_parts = list.removed_part_names;
    report.part_removal_failures = list.part_removal_failures;
    report.times_left_out = list.times_left_out;
    report.too_long_for_loc = {list.urls_too_long, list.too_long};
    report.over_limits = list.OverLimits();
    report.largest_urls = list.largest_urls;
    report.largest_bytes = list.largest_bytes;
}

}  // namespace

RunReport MakeRunReport(const RunPlan& plan, const UrlListResult& result) {
    RunReport report;
    report.folder = plan.folder;
    FillFromResult(result, report);
    FillFromList(result.list, report);
    report.list_format = plan.options.format;
    report.split = plan.options.split;
    if (result.count == 0 && !result.other_page_files.empty()) {
        for (const std::string& item : plan.extensions.items()) {
            if (!report.extensions.empty()) report.extensions += '|';
            report.extensions += item;
        }
        report.other_page_files = result.other_page_files;
    }
    if (plan.options.indexable) report.indexable = IndexableReport{result.indexable, plan.site_url};
    const std::string list_path = plan.folder + plan.file_name;
    if (result.count == 0 && plan.options.stream == nullptr &&
        platform::FileModificationTime(list_path).has_value()) {
        report.old_list_kept = list_path;
    }
    return report;
}

RunSummary RunSiteList(const RunInputs& inputs, RunReporter& reporter, const ListOptions& options) {
    PlanOrProblem made = MakeRunPlan(inputs, options);
    if (const auto* problem = std::get_if<InputProblem>(&made)) {
        reporter.AddLogLine(ProblemLine(*problem));
        return RunSummary{};
    }
    const RunPlan& plan = std::get<RunPlan>(made);
    for (const InputWarning& warning : plan.warnings) {
        reporter.AddLogLine(InputWarningLine(warning));
    }
    reporter.AddLogLine(InformationLine("..."));
    const WalkScope walk(reporter);
    WalkProgress progress;
    const UrlListResult result = BuildUrlList(
        plan, [&reporter, &progress] { reporter.Progress(progress); }, &progress);
    RunReport report = MakeRunReport(plan, result);
    for (const LogLine& line : ReportLines(report)) reporter.AddLogLine(line);
    return RunSummary{.listed = true,
                      .count = result.count,
                      .folders_unreadable = result.folders_unreadable,
                      .pages_unreadable = result.indexable.pages_unreadable,
                      .over_limits = result.list.OverLimits(),
                      .robots_txt_left_alone = !result.robots_txt_left_alone.empty(),
                      .report = std::move(report)};
}

}  // namespace velmora
