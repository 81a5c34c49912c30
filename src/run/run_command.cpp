#include "run/run_command.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "platform/queries.h"
#include "run/url_list.h"
#include "text/text.h"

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

// A count whose first items are named: a line for each named one, then how many more, then how
// many in all ("%d" in `more` and `total`); nothing when the count is 0.
void ReportNamedCount(LogKind kind, const std::vector<std::string>& named, long long count,
                      const char* more, const char* total, RunReporter& reporter) {
    if (count == 0) return;
    for (const std::string& line : named) reporter.AddLogLine({kind, line});
    const auto named_count = static_cast<long long>(named.size());
    if (count > named_count) {
        reporter.AddLogLine({kind, FillTemplate(more, {count - named_count})});
    }
    reporter.AddLogLine({kind, FillTemplate(total, {count})});
}

void ReportUnreadableFolders(const UrlListResult& result, RunReporter& reporter) {
    std::vector<std::string> named;
    for (const UnreadableFolder& folder : result.unreadable) {
        named.push_back(FillTemplate("Предупреждение: не удалось прочитать папку «%s»: %s.",
                                     {folder.path, folder.reason}));
    }
    ReportNamedCount(LogKind::kWarning, named, result.folders_unreadable,
                     "Предупреждение: и ещё папок, которые не удалось прочитать: %d.",
                     "Предупреждение: не удалось прочитать папок: %d.", reporter);
}

// One line, so that a pattern that catches more than meant is seen without flooding the log:
// "... страниц: 12 («a», «b», ... и ещё 2)." Pages of a web editor's own folders are not
// counted (NameVerdict::kHidden).
// "«a», «b» и ещё 2": the named items of `count`, then how many more.
std::string NamedItems(const std::vector<std::string>& named, long long count) {
    std::string names;
    for (const std::string& item : named) {
        if (!names.empty()) names += ", ";
        names += FillTemplate("«%s»", {item});
    }
    const auto more = count - static_cast<long long>(named.size());
    if (more > 0) names += FillTemplate(" и ещё %d", {more});
    return names;
}

void ReportExcluded(const UrlListResult& result, RunReporter& reporter) {
    if (result.pages_excluded == 0) return;
    reporter.AddLogLine(InformationLine(
        FillTemplate("Пропущено по списку исключений страниц: %d (%s).",
                     {result.pages_excluded, NamedItems(result.excluded, result.pages_excluded)})));
}

// One line for all of them: a deep tree of long names can give thousands.
void ReportTooLongForLoc(const ListSummary& list, RunReporter& reporter) {
    if (list.urls_too_long == 0) return;
    reporter.AddLogLine(WarningLine(FillTemplate(
        "Предупреждение: не записано в XML-список страниц с адресом длиннее 2047 знаков (больше "
        "sitemaps.org не допускает): %d (%s).",
        {list.urls_too_long, NamedItems(list.too_long, list.urls_too_long)})));
}

// The files of the list that the new one no longer uses, removed once it was in place.
void ReportRemovedParts(const ListSummary& list, const std::string& folder, RunReporter& reporter) {
    if (!list.removed_part_names.empty()) {
        std::string names;
        for (const std::string& name : list.removed_part_names) {
            if (!names.empty()) names += ", ";
            names += FillTemplate("«%s»", {name});
        }
        reporter.AddLogLine(InformationLine(FillTemplate(
            "Удалены старые части списка, которые новый список не использует: %d (%s).",
            {static_cast<long long>(list.removed_part_names.size()), names})));
    }
    for (const PartRemovalFailure& failure : list.part_removal_failures) {
        reporter.AddLogLine(WarningLine(
            FillTemplate("Предупреждение: не удалось удалить старую часть списка «%s»: %s.",
                         {folder + failure.name, failure.reason})));
    }
}

// One reason pages were left out of a list of indexable pages.
struct LeftOutReason {
    const PagesLeftOut& pages;
    const char* named;  // "%s": the page
    const char* more;   // "%d": how many more
    const char* total;  // "%d": how many in all
};

void ReportLeftOut(const LeftOutReason& reason, RunReporter& reporter) {
    std::vector<std::string> named;
    for (const std::string& page : reason.pages.named) {
        named.push_back(FillTemplate(reason.named, {page}));
    }
    ReportNamedCount(LogKind::kInformation, named, reason.pages.count, reason.more, reason.total,
                     reporter);
}

void ReportIndexable(const IndexableSummary& summary, std::string_view site_url,
                     RunReporter& reporter) {
    if (summary.robots_txt == RobotsTxtUse::kNotRoot) {
        reporter.AddLogLine(InformationLine(FillTemplate(
            "robots.txt папки не применён: URL сайта %s указывает не на корень сайта, а правила "
            "robots.txt действуют только в корне.",
            {site_url})));
    }
    ReportLeftOut({summary.noindex, "Не записана страница «%s»: в ней указано noindex.",
                   "И ещё страниц с noindex: %d.", "Не записано страниц с noindex: %d."},
                  reporter);
    ReportLeftOut({summary.canonical,
                   "Не записана страница «%s»: её канонический адрес (rel=\"canonical\") — "
                   "другая страница.",
                   "И ещё страниц с каноническим адресом другой страницы: %d.",
                   "Не записано страниц с каноническим адресом другой страницы: %d."},
                  reporter);
    ReportLeftOut(
        {summary.refresh, "Не записана страница «%s»: она переадресует на другой адрес (refresh).",
         "И ещё страниц-переадресаций: %d.", "Не записано страниц-переадресаций: %d."},
        reporter);
    ReportLeftOut({summary.robots, "Не записана страница «%s»: её запрещает robots.txt.",
                   "И ещё страниц, запрещённых robots.txt: %d.",
                   "Не записано страниц, запрещённых robots.txt: %d."},
                  reporter);
    ReportLeftOut({summary.error_page,
                   "Не записана страница «%s»: это страница ошибки 404, которую сервер "
                   "показывает вместо отсутствующих страниц.",
                   "И ещё страниц ошибки 404: %d.", "Не записано страниц ошибки 404: %d."},
                  reporter);
    std::vector<std::string> unreadable;
    for (const UnreadablePage& page : summary.unreadable) {
        unreadable.push_back(FillTemplate(
            "Предупреждение: не удалось прочитать страницу «%s»: %s; она записана в список.",
            {page.path, page.reason}));
    }
    ReportNamedCount(LogKind::kWarning, unreadable, summary.pages_unreadable,
                     "Предупреждение: и ещё страниц, которые не удалось прочитать: %d.",
                     "Предупреждение: не удалось прочитать страниц: %d.", reporter);
}

}  // namespace

RunSummary RunSiteList(const RunInputs& inputs, RunReporter& reporter, const ListOptions& options) {
    PlanOrProblem made = MakeRunPlan(inputs, options);
    if (const auto* problem = std::get_if<InputProblem>(&made)) {
        reporter.AddLogLine(ErrorLine(problem->line));
        return RunSummary{};
    }
    const RunPlan& plan = std::get<RunPlan>(made);
    for (const InputWarning& warning : plan.warnings) {
        reporter.AddLogLine(WarningLine(warning.line));
    }
    const std::string& folder = plan.folder;
    const std::string& file_name = plan.file_name;
    reporter.AddLogLine(InformationLine("..."));
    const WalkScope walk(reporter);
    WalkProgress progress;
    const UrlListResult result = BuildUrlList(
        plan, [&reporter, &progress] { reporter.Progress(progress); }, &progress);
    reporter.AddLogLine(InformationLine(
        FillTemplate("Папка «%s», обработано файлов: %d.", {folder, result.count})));
    ReportExcluded(result, reporter);
    ReportUnreadableFolders(result, reporter);
    if (result.pages_with_unparsed_dates > 0) {
        reporter.AddLogLine(WarningLine(FillTemplate(
            "Предупреждение: в заголовках страниц (%d) указана дата изменения, которую не "
            "удалось прочитать; для них lastmod дают следующие источники.",
            {result.pages_with_unparsed_dates})));
    }
    if (!result.lastmod_problem.empty()) {
        reporter.AddLogLine(WarningLine(FillTemplate(
            "Предупреждение: даты из git не взяты: %s; lastmod дают следующие источники.",
            {result.lastmod_problem})));
    }
    for (const std::string& url : result.robots_txt_added) {
        reporter.AddLogLine(
            InformationLine(FillTemplate("В robots.txt добавлена строка «Sitemap: %s».", {url})));
    }
    for (const std::string& url : result.robots_txt_named) {
        reporter.AddLogLine(
            InformationLine(FillTemplate("robots.txt уже называет список: «Sitemap: %s».", {url})));
    }
    ReportRemovedParts(result.list, folder, reporter);
    for (const std::string& url : result.robots_txt_dropped) {
        reporter.AddLogLine(InformationLine(FillTemplate(
            "Из robots.txt удалена строка «Sitemap: %s»: этой части списка больше нет.", {url})));
    }
    if (!result.robots_txt_left_alone.empty()) {
        reporter.AddLogLine(WarningLine(FillTemplate(
            "Предупреждение: файл «%s» не изменён: %s; список записан, но robots.txt его не "
            "называет.",
            {folder + "robots.txt", result.robots_txt_left_alone})));
    }
    if (plan.options.indexable) ReportIndexable(result.indexable, plan.site_url, reporter);
    for (std::string& warning : UrlListWarnings(result)) {
        reporter.AddLogLine(WarningLine(std::move(warning)));
    }
    ReportTooLongForLoc(result.list, reporter);
    // How to split the list is each front end's own advice.
    if (result.list.OverLimits()) {
        reporter.AddLogLine(WarningLine(FillTemplate(
            "Предупреждение: в файле списка %d адресов, %d байт; поисковые системы читают из "
            "одного файла не больше 50000 адресов и 50 МБ (52428800 байт).",
            {result.list.largest_urls, result.list.largest_bytes})));
    }
    if (result.count == 0 && plan.options.stream == nullptr &&
        platform::FileModificationTime(folder + file_name).has_value()) {
        reporter.AddLogLine(WarningLine(FillTemplate(
            "Предупреждение: страниц не найдено, файл списка «%s» от прошлого запуска оставлен "
            "как был.",
            {folder + file_name})));
    }
    return RunSummary{.listed = true,
                      .count = result.count,
                      .folders_unreadable = result.folders_unreadable,
                      .pages_unreadable = result.indexable.pages_unreadable,
                      .over_limits = result.list.OverLimits(),
                      .robots_txt_left_alone = !result.robots_txt_left_alone.empty()};
}

}  // namespace velmora
