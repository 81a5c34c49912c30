#include "run/report_text.h"

#include <string>
#include <utility>

#include "text/text.h"

namespace velmora {
namespace {

// A count whose first items are named: a line for each named one, then how many more, then how
// many in all ("%d" in `more` and `total`); nothing when the count is 0.
void AddNamedCount(LogKind kind, const std::vector<std::string>& named, long long count,
                   const char* more, const char* total, std::vector<LogLine>& lines) {
    if (count == 0) return;
    for (const std::string& line : named) lines.push_back({kind, line});
    const auto named_count = static_cast<long long>(named.size());
    if (count > named_count) lines.push_back({kind, FillTemplate(more, {count - named_count})});
    lines.push_back({kind, FillTemplate(total, {count})});
}

// "«a», «b»": each name quoted.
std::string QuotedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        if (!text.empty()) text += ", ";
        text += FillTemplate("«%s»", {name});
    }
    return text;
}

// "«a», «b» и ещё 2": one line, so that thousands of items do not flood the log.
std::string NamedItems(const NamedCount& items) {
    std::string names = QuotedNames(items.named);
    const auto more = items.count - static_cast<long long>(items.named.size());
    if (more > 0) names += FillTemplate(" и ещё %d", {more});
    return names;
}

void AddUnreadableFolders(const RunReport& report, std::vector<LogLine>& lines) {
    std::vector<std::string> named;
    for (const UnreadableFolder& folder : report.unreadable_folders) {
        named.push_back(FillTemplate("Предупреждение: не удалось прочитать папку «%s»: %s.",
                                     {folder.path, folder.reason}));
    }
    AddNamedCount(LogKind::kWarning, named, report.folders_unreadable,
                  "Предупреждение: и ещё папок, которые не удалось прочитать: %d.",
                  "Предупреждение: не удалось прочитать папок: %d.", lines);
}

void AddDates(const RunReport& report, std::vector<LogLine>& lines) {
    if (report.pages_with_unparsed_dates > 0) {
        lines.push_back(WarningLine(FillTemplate(
            "Предупреждение: в заголовках страниц (%d) указана дата изменения, которую не "
            "удалось прочитать; для них lastmod дают следующие источники.",
            {report.pages_with_unparsed_dates})));
    }
    if (!report.lastmod_problem.empty()) {
        lines.push_back(WarningLine(FillTemplate(
            "Предупреждение: даты из git не взяты: %s; lastmod дают следующие источники.",
            {report.lastmod_problem})));
    }
}

void AddRemovedParts(const RunReport& report, std::vector<LogLine>& lines) {
    if (!report.removed_parts.empty()) {
        lines.push_back(InformationLine(FillTemplate(
            "Удалены старые части списка, которые новый список не использует: %d (%s).",
            {static_cast<long long>(report.removed_parts.size()),
             QuotedNames(report.removed_parts)})));
    }
    for (const PartRemovalFailure& failure : report.part_removal_failures) {
        lines.push_back(WarningLine(
            FillTemplate("Предупреждение: не удалось удалить старую часть списка «%s»: %s.",
                         {report.folder + failure.name, failure.reason})));
    }
}

// The robots.txt lines, with the removed parts between the lines added and those dropped.
void AddRobotsTxt(const RunReport& report, std::vector<LogLine>& lines) {
    for (const std::string& url : report.robots_txt_added) {
        lines.push_back(
            InformationLine(FillTemplate("В robots.txt добавлена строка «Sitemap: %s».", {url})));
    }
    for (const std::string& url : report.robots_txt_named) {
        lines.push_back(
            InformationLine(FillTemplate("robots.txt уже называет список: «Sitemap: %s».", {url})));
    }
    AddRemovedParts(report, lines);
    for (const std::string& url : report.robots_txt_dropped) {
        lines.push_back(InformationLine(FillTemplate(
            "Из robots.txt удалена строка «Sitemap: %s»: этой части списка больше нет.", {url})));
    }
    if (!report.robots_txt_left_alone.empty()) {
        lines.push_back(WarningLine(FillTemplate(
            "Предупреждение: файл «%s» не изменён: %s; список записан, но robots.txt его не "
            "называет.",
            {report.folder + "robots.txt", report.robots_txt_left_alone})));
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
    std::vector<std::string> named;
    for (const std::string& page : reason.pages.named) {
        named.push_back(FillTemplate(reason.named, {page}));
    }
    AddNamedCount(LogKind::kInformation, named, reason.pages.count, reason.more, reason.total,
                  lines);
}

void AddUnreadablePages(const IndexableSummary& summary, std::vector<LogLine>& lines) {
    std::vector<std::string> named;
    for (const UnreadablePage& page : summary.unreadable) {
        named.push_back(FillTemplate(
            "Предупреждение: не удалось прочитать страницу «%s»: %s; она записана в список.",
            {page.path, page.reason}));
    }
    AddNamedCount(LogKind::kWarning, named, summary.pages_unreadable,
                  "Предупреждение: и ещё страниц, которые не удалось прочитать: %d.",
                  "Предупреждение: не удалось прочитать страниц: %d.", lines);
}

void AddIndexable(const IndexableReport& report, std::vector<LogLine>& lines) {
    const IndexableSummary& summary = report.pages;
    if (summary.robots_txt == RobotsTxtUse::kNotRoot) {
        lines.push_back(InformationLine(FillTemplate(
            "robots.txt папки не применён: URL сайта %s указывает не на корень сайта, а правила "
            "robots.txt действуют только в корне.",
            {report.site_url})));
    }
    AddLeftOut({summary.noindex, "Не записана страница «%s»: в ней указано noindex.",
                "И ещё страниц с noindex: %d.", "Не записано страниц с noindex: %d."},
               lines);
    AddLeftOut({summary.canonical,
                "Не записана страница «%s»: её канонический адрес (rel=\"canonical\") — "
                "другая страница.",
                "И ещё страниц с каноническим адресом другой страницы: %d.",
                "Не записано страниц с каноническим адресом другой страницы: %d."},
               lines);
    AddLeftOut(
        {summary.refresh, "Не записана страница «%s»: она переадресует на другой адрес (refresh).",
         "И ещё страниц-переадресаций: %d.", "Не записано страниц-переадресаций: %d."},
        lines);
    AddLeftOut({summary.robots, "Не записана страница «%s»: её запрещает robots.txt.",
                "И ещё страниц, запрещённых robots.txt: %d.",
                "Не записано страниц, запрещённых robots.txt: %d."},
               lines);
    AddLeftOut({summary.error_page,
                "Не записана страница «%s»: это страница ошибки 404, которую сервер "
                "показывает вместо отсутствующих страниц.",
                "И ещё страниц ошибки 404: %d.", "Не записано страниц ошибки 404: %d."},
               lines);
    AddUnreadablePages(summary, lines);
}

// What stops the list being read as meant: too long a loc, too big a file, an old list kept.
void AddListLimits(const RunReport& report, std::vector<LogLine>& lines) {
    if (report.too_long_for_loc.count > 0) {
        lines.push_back(WarningLine(FillTemplate(
            "Предупреждение: не записано в XML-список страниц с адресом длиннее 2047 знаков "
            "(больше sitemaps.org не допускает): %d (%s).",
            {report.too_long_for_loc.count, NamedItems(report.too_long_for_loc)})));
    }
    // How to split the list is each front end's own advice.
    if (report.over_limits) {
        lines.push_back(WarningLine(FillTemplate(
            "Предупреждение: в файле списка %d адресов, %d байт; поисковые системы читают из "
            "одного файла не больше 50000 адресов и 50 МБ (52428800 байт).",
            {report.largest_urls, report.largest_bytes})));
    }
    if (report.old_list_kept) {
        lines.push_back(WarningLine(FillTemplate(
            "Предупреждение: страниц не найдено, файл списка «%s» от прошлого запуска оставлен "
            "как был.",
            {*report.old_list_kept})));
    }
}

const char* ProblemText(InputProblemKind kind) {
    switch (kind) {
        case InputProblemKind::kNoFolder:
            return "Ошибка: не указана локальная папка.";
        case InputProblemKind::kFolderMissing:
            return "Ошибка: локальная папка отсутствует.";
        case InputProblemKind::kFolderUnreadable:
            return "Ошибка: не удалось прочитать локальную папку «%s»: %s.";
        case InputProblemKind::kNoExtension:
            return "Ошибка: не указано расширение страниц.";
        case InputProblemKind::kNoSiteUrl:
            return "Ошибка: не указан URL сайта.";
        case InputProblemKind::kNoFileName:
            return "Ошибка: не указано имя файла.";
        case InputProblemKind::kFileLeavesFolder:
            return "Ошибка: имя файла должно указывать на файл внутри локальной папки.";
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
                FillTemplate(ProblemText(problem.kind), {problem.folder, problem.reason}));
        case InputProblemKind::kSiteUrlInvalid:
        case InputProblemKind::kListName:
            return ErrorLine(problem.reason);
        default:
            return ErrorLine(ProblemText(problem.kind));
    }
}

LogLine InputWarningLine(const InputWarning& warning) {
    switch (warning.kind) {
        case InputWarningKind::kExtensionLooksLikePattern:
            return WarningLine(
                FillTemplate("Предупреждение: расширение страниц «%s» пишется без точки и без "
                             "знаков * и ? (например, htm): с ним не совпадёт ни один файл.",
                             {warning.value}));
        case InputWarningKind::kExtensionHasDot:
            return WarningLine(
                FillTemplate("Предупреждение: расширение страниц «%s» содержит точку, а "
                             "расширением файла считается часть имени после последней точки: с "
                             "ним не совпадёт ни один файл.",
                             {warning.value}));
        case InputWarningKind::kEmptyExtensionItem:
            return WarningLine(
                FillTemplate("Предупреждение: в списке расширений страниц «%s» между "
                             "разделителями | или , есть пустое место: оно пропущено.",
                             {warning.value}));
        case InputWarningKind::kSiteUrl:
            break;
    }
    return WarningLine(warning.value);
}

LogLine WriteFailureLine(std::string_view path, std::string_view reason) {
    return ErrorLine(FillTemplate("Ошибка: не удалось записать файл «%s»: %s.", {path, reason}));
}

LogLine ReadFailureLine(std::string_view path, std::string_view reason) {
    return ErrorLine(FillTemplate("Ошибка: не удалось прочитать файл «%s»: %s.", {path, reason}));
}

std::vector<std::string> ListLeftOutLines(const RunReport& report) {
    std::vector<std::string> lines;
    for (const RepeatedUrl& repeat : report.repeated) {
        lines.push_back(FillTemplate(
            "Предупреждение: у страниц «%s» и «%s» один адрес %s; в список записана первая.",
            {repeat.listed, repeat.skipped, repeat.url}));
    }
    const auto named = static_cast<long long>(report.repeated.size());
    if (report.pages_repeating_a_url > named) {
        lines.push_back(FillTemplate(
            "Предупреждение: и ещё страниц, не записанных из-за повторного адреса: %d.",
            {report.pages_repeating_a_url - named}));
    }
    if (report.beside_namesake_folder.count > 0) {
        lines.push_back(FillTemplate(
            "Предупреждение: рядом со страницей есть папка того же имени (x.htm и x/), и по её "
            "адресу без расширения сервер откроет папку, а не страницу; таких страниц: %d (%s).",
            {report.beside_namesake_folder.count, NamedItems(report.beside_namesake_folder)}));
    }
    if (report.times_left_out > 0) {
        lines.push_back(FillTemplate(
            "Предупреждение: время изменения неверно (до 1970 года или в будущем), lastmod не "
            "записан у страниц: %d.",
            {report.times_left_out}));
    }
    return lines;
}

std::vector<LogLine> ReportLines(const RunReport& report) {
    std::vector<LogLine> lines;
    lines.push_back(InformationLine(
        FillTemplate("Папка «%s», обработано файлов: %d.", {report.folder, report.count})));
    if (report.excluded.count > 0) {
        lines.push_back(
            InformationLine(FillTemplate("Пропущено по списку исключений страниц: %d (%s).",
                                         {report.excluded.count, NamedItems(report.excluded)})));
    }
    AddUnreadableFolders(report, lines);
    AddDates(report, lines);
    AddRobotsTxt(report, lines);
    if (report.indexable) AddIndexable(*report.indexable, lines);
    for (std::string& line : ListLeftOutLines(report))
        lines.push_back(WarningLine(std::move(line)));
    AddListLimits(report, lines);
    return lines;
}

}  // namespace velmora
