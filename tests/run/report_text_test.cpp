/*
 * Checks the Russian log lines built from a RunReport, comparing them whole and in order. A shared
 * base report gives the result line; table rows then change some fields through an edit function
 * and state the lines expected to follow. The rows in kCases run twice: one at a time on a fresh
 * report, then accumulated on a single report, which pins the order of the sections. The rows in
 * kWrittenCases stay apart because naming a list file also changes the target of the result line.
 * The last tests call the builders of input warnings and of read and write failures directly.
 */
#include "run/report_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/log_line_printer.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Ends in a slash, and the expected paths are this value with a relative name directly after it:
// "/site/" and "urls.txt" give "/site/urls.txt".
constexpr const char* kFolder = "/site/";
// The text repeats the folder and the count of 3 that ReportWith sets, so a change to either there
// must be made here too. It has no target, which fits only reports with no list file;
// WrittenFilesTest rebuilds the line with one.
const LogLine kResult = InformationLine("Папка «/site/», обработано файлов: 3.");

// A report of three pages written and nothing else to say, changed by `edit`.
RunReport ReportWith(const std::function<void(RunReport&)>& edit) {
    // The base values go in before the edit runs, so an edit may override them, and the report
    // starts fresh on every call. The rows below leave folder and count alone because kResult
    // depends on both.
    RunReport report;
    report.folder = kFolder;
    report.count = 3;
    edit(report);
    return report;
}

// One section of the log: how to bring it about, and the lines it must add after the result line.
// The edit should touch only the fields of its own section, since the full-report test applies
// many edits to the same report.
struct ReportCase {
    const char* name;
    std::function<void(RunReport&)> edit;
    std::vector<LogLine> lines_after_result;
    // False for a case that sets again what an earlier case set.
    bool in_full_report = true;
};

// Both ends are included: Names(1, 2) gives "p1" and "p2". A first greater than last gives an
// empty list.
std::vector<std::string> Names(int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) names.push_back("p" + std::to_string(i));
    return names;
}

// The order of the rows matters: SectionsFollowOneAnotherInTheLogsOrder joins their expected lines
// in this order, so a new row belongs where its section stands in the log. A row that sets a field
// already set by an earlier one must pass false for in_full_report, or the earlier row's expected
// lines would no longer match the shared report.
const ReportCase kCases[] = {
    {"nothing_else", [](RunReport&) {}, {}},
    // Before the other sections: when no page was listed, this is what the user needs first.
    {"hint_at_other_page_extensions",
     [](RunReport& r) {
         // The count stays 3 here although the warning says no pages were found, so the hint must
         // follow from these two fields and not from the count. The extensions appear in the order
         // given, with their file counts in brackets.
         r.extensions = "htm|php";
         r.other_page_files = {{"html", 530}, {"asp", 2}};
     },
     {WarningLine("Предупреждение: страниц с расширением «htm|php» не найдено, но в папке есть "
                  "файлы с другими расширениями страниц: «html» (530), «asp» (2); укажите "
                  "нужное расширение страниц.",
                  kFolder)}},
    {"excluded_named_then_counted",
     [](RunReport& r) {
         // The total and the named examples are separate: 12 excluded with 2 named leaves "ещё
         // 10". The first named page becomes the target of the line.
         r.excluded = {12, Names(1, 2)};
     },
     {InformationLine("Пропущено по списку исключений страниц: 12 («p1», «p2» и ещё 10).", "p1")}},
    {"unreadable_folders_named_then_more_then_total",
     [](RunReport& r) {
         // Three folders failed but only one has details, so the line for the rest says 3 - 1 = 2,
         // and the closing total still says 3.
         r.folders_unreadable = 3;
         r.unreadable_folders = {{"/site/a/", "Отказано в доступе"}};
     },
     {WarningLine("Предупреждение: не удалось прочитать папку «/site/a/»: Отказано в доступе.",
                  "/site/a/"),
      WarningLine("Предупреждение: и ещё папок, которые не удалось прочитать: 2."),
      WarningLine("Предупреждение: не удалось прочитать папок: 3.")}},
    {"all_unreadable_folders_named_gives_no_more_line",
     [](RunReport& r) {
         // The boundary of the row above: 1 failed and 1 named leaves 0, so the line for the rest
         // must be absent while the total stays. It sets the same two fields again, hence the
         // false below.
         r.folders_unreadable = 1;
         r.unreadable_folders = {{"/site/a/", "x"}};
     },
     {WarningLine("Предупреждение: не удалось прочитать папку «/site/a/»: x.", "/site/a/"),
      WarningLine("Предупреждение: не удалось прочитать папок: 1.")},
     false},
    {"dates",
     [](RunReport& r) {
         // Two independent causes: page headers with unreadable dates, and git giving no dates.
         // Both lines are expected, the headers first.
         r.pages_with_unparsed_dates = 2;
         r.lastmod_problem = "git не найден";
     },
     {WarningLine("Предупреждение: в заголовках страниц (2) указана дата изменения, которую не "
                  "удалось прочитать; для них lastmod дают следующие источники."),
      WarningLine("Предупреждение: даты из git не взяты: git не найден; lastmod дают следующие "
                  "источники.")}},
    {"robots_txt_and_removed_parts_in_order",
     [](RunReport& r) {
         // The fields are set in a different order from the expected lines: this one is set first
         // but reported fifth, after the added, already named, removed and not removed entries.
         // The order must therefore come from ReportLines itself.
         r.robots_txt_dropped = {"http://s.org/old-2.txt"};
         // Holds a bare file name; the expected line and its target carry the full path,
         // "/site/old-3.txt".
         r.part_removal_failures = {{"old-3.txt", "занят"}};
         r.removed_parts = {"old-2.txt"};
         r.robots_txt_named = {"http://s.org/b.txt"};
         r.robots_txt_added = {"http://s.org/a.txt"};
         r.robots_txt_left_alone = "нет места";
     },
     {InformationLine("В robots.txt добавлена строка «Sitemap: http://s.org/a.txt».",
                      "/site/robots.txt"),
      InformationLine("robots.txt уже называет список: «Sitemap: http://s.org/b.txt».",
                      "/site/robots.txt"),
      InformationLine("Удалены старые части списка, которые новый список не использует: 1 "
                      "(«old-2.txt»)."),
      WarningLine("Предупреждение: не удалось удалить старую часть списка «/site/old-3.txt»: "
                  "занят.",
                  "/site/old-3.txt"),
      InformationLine("Из robots.txt удалена строка «Sitemap: http://s.org/old-2.txt»: этой "
                      "части списка больше нет.",
                      "/site/robots.txt"),
      WarningLine("Предупреждение: файл «/site/robots.txt» не изменён: нет места; список "
                  "записан, но robots.txt его не называет.",
                  "/site/robots.txt")}},
    {"indexable_reasons_in_order",
     [](RunReport& r) {
         // The reasons are set out of order on purpose of contrast with the output: error pages
         // are set before noindex here, yet are expected after the robots.txt pages. A reason
         // gives its named pages, then a line for the rest if there are more, then its total.
         IndexableReport indexable;
         indexable.site_url = "http://s.org/sub/";
         indexable.pages.robots_txt = RobotsTxtUse::kNotRoot;
         indexable.pages.error_page = {1, {"/site/404.htm"}};
         // The only reason here with more pages than names: 2 in total and 1 named gives "И ещё
         // страниц с noindex: 1." before the total of 2. The others have 1 of 1 and so skip that
         // line.
         indexable.pages.noindex = {2, {"/site/a.htm"}};
         indexable.pages.canonical = {1, {"/site/c.htm"}};
         indexable.pages.refresh = {1, {"/site/r.htm"}};
         indexable.pages.robots = {1, {"/site/x.htm"}};
         // Unlike the reasons above, an unreadable page is still written to the list, so it is
         // expected as a warning and comes last.
         indexable.pages.pages_unreadable = 1;
         indexable.pages.unreadable = {{"/site/u.htm", "ошибка"}};
         r.indexable = indexable;
     },
     {InformationLine("robots.txt папки не применён: URL сайта http://s.org/sub/ указывает не "
                      "на корень сайта, а правила robots.txt действуют только в корне."),
      InformationLine("Не записана страница «/site/a.htm»: в ней указано noindex.", "/site/a.htm"),
      InformationLine("И ещё страниц с noindex: 1."),
      InformationLine("Не записано страниц с noindex: 2."),
      InformationLine("Не записана страница «/site/c.htm»: её канонический адрес "
                      "(rel=\"canonical\") — другая страница.",
                      "/site/c.htm"),
      InformationLine("Не записано страниц с каноническим адресом другой страницы: 1."),
      InformationLine(
          "Не записана страница «/site/r.htm»: она переадресует на другой адрес (refresh).",
          "/site/r.htm"),
      InformationLine("Не записано страниц-переадресаций: 1."),
      InformationLine("Не записана страница «/site/x.htm»: её запрещает robots.txt.",
                      "/site/x.htm"),
      InformationLine("Не записано страниц, запрещённых robots.txt: 1."),
      InformationLine("Не записана страница «/site/404.htm»: это страница ошибки 404, которую "
                      "сервер показывает вместо отсутствующих страниц.",
                      "/site/404.htm"),
      InformationLine("Не записано страниц ошибки 404: 1."),
      WarningLine("Предупреждение: не удалось прочитать страницу «/site/u.htm»: ошибка; она "
                  "записана в список.",
                  "/site/u.htm"),
      WarningLine("Предупреждение: не удалось прочитать страниц: 1.")}},
    {"indexable_with_nothing_left_out_says_nothing",
     [](RunReport& r) { r.indexable = IndexableReport{}; },
     {},
     false},
    {"list_left_out_and_limits_in_order",
     [](RunReport& r) {
         // Set first but expected last. The lines should start with the repeated addresses and end
         // with this old list file.
         r.old_list_kept = "/site/sitemap.txt";
         r.over_limits = true;
         // One address above the 50000 in the message, while the 100 bytes are far below the size
         // limit; both figures are printed all the same. With no list_files set, the expected
         // warning has no target, unlike in ListOverTheLimitsNamesTheListFile.
         r.largest_urls = 50001;
         r.largest_bytes = 100;
         // Two addresses in total with one example, so the line ends in "и ещё 1".
         r.too_long_for_loc = {2, {"http://s.org/long"}};
         r.times_left_out = 4;
         r.beside_namesake_folder = {1, {"/site/x.htm"}};
         // Counts all pages left out for a repeated address, including the one named in the next
         // field: 3 - 1 = 2 for the follow-up line.
         r.pages_repeating_a_url = 3;
         // The address, then the page that was written, then the page that lost to it. The written
         // page is the target.
         r.repeated = {{"http://s.org/", "/site/index.htm", "/site/INDEX.htm"}};
     },
     {WarningLine("Предупреждение: у страниц «/site/index.htm» и «/site/INDEX.htm» один адрес "
                  "http://s.org/; в список записана первая.",
                  "/site/index.htm"),
      WarningLine("Предупреждение: и ещё страниц, не записанных из-за повторного адреса: 2."),
      WarningLine("Предупреждение: рядом со страницей есть папка того же имени (x.htm и x/), и "
                  "по её адресу без расширения сервер откроет папку, а не страницу; таких "
                  "страниц: 1 («/site/x.htm»).",
                  "/site/x.htm"),
      WarningLine("Предупреждение: время изменения неверно (до 1970 года или в будущем), lastmod "
                  "не записан у страниц: 4."),
      WarningLine("Предупреждение: не записано в XML-список страниц с адресом длиннее 2047 "
                  "знаков (больше sitemaps.org не допускает): 2 («http://s.org/long» и ещё 1)."),
      WarningLine("Предупреждение: в файле списка 50001 адресов, 100 байт; поисковые системы "
                  "читают из одного файла не больше 50000 адресов и 50 МБ (52428800 байт)."),
      WarningLine("Предупреждение: страниц не найдено, файл списка «/site/sitemap.txt» от "
                  "прошлого запуска оставлен как был.",
                  "/site/sitemap.txt")}},
};

// Takes one row of kCases per test, each on its own report, so a failure points to a single
// section.
class ReportLinesTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportLinesTest, ResultLineThenEachSectionInTheLogsOrder) {
    // ElementsAreArray demands the same length as well as the same order, so an unexpected extra
    // line fails too. For rows with no lines, this is what proves that the section stays silent.
    std::vector<LogLine> expected{kResult};
    for (const LogLine& line : GetParam().lines_after_result) expected.push_back(line);
    EXPECT_THAT(ReportLines(ReportWith(GetParam().edit)), ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(Sections, ReportLinesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReportCase>& param_info) {
                             // Becomes part of the test's name, so GoogleTest needs it to be
                             // unique within the suite and made only of ASCII letters, digits and
                             // underscores.
                             return std::string(param_info.param.name);
                         });

// The sections in the order the log gives them, all in one report: a change of order shows.
TEST(ReportLines, SectionsFollowOneAnotherInTheLogsOrder) {
    std::vector<LogLine> expected{kResult};
    // A single report for the whole loop; the edits pile up on it instead of starting afresh for
    // each row.
    RunReport report = ReportWith([](RunReport&) {});
    for (const ReportCase& section : kCases) {
        // Skips the rows that would overwrite an earlier row's fields or, as with the empty
        // IndexableReport, clear what that row had filled in.
        if (!section.in_full_report) continue;
        section.edit(report);
        for (const LogLine& line : section.lines_after_result) expected.push_back(line);
    }
    EXPECT_THAT(ReportLines(report), ElementsAreArray(expected));
}

// A report with list files set, and the line that must name them. The target of that line serves
// twice, as the result line is expected to carry it too.
struct WrittenCase {
    const char* name;
    std::function<void(RunReport&)> edit;
    // The line after the result line; its target is the result line's too.
    LogLine written;
};

// Numbers from 1, giving "urls-1.txt" up to the count; a count of 0 gives an empty list.
std::vector<std::string> PartNames(int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back("urls-" + std::to_string(i) + ".txt");
    return names;
}

// Rows that leave list_format alone expect the word for text, so they also rely on the default
// format of a RunReport.
const WrittenCase kWrittenCases[] = {
    {"text_list", [](RunReport& r) { r.list_files = {"urls.txt"}; },
     InformationLine("Список записан в файл «/site/urls.txt» (текст).", "/site/urls.txt")},
    {"xml_list_in_a_folder_below",
     [](RunReport& r) {
         r.list_format = ListFormat::kXml;
         r.list_files = {"maps/sitemap.xml"};
     },
     InformationLine("Список записан в файл «/site/maps/sitemap.xml» (XML).",
                     "/site/maps/sitemap.xml")},
    {"gzip_xml_list",
     [](RunReport& r) {
         // The upper-case ending must still be recognised as gzip, while the name is printed
         // exactly as given.
         r.list_format = ListFormat::kXml;
         r.list_files = {"sitemap.xml.GZ"};
     },
     InformationLine("Список записан в файл «/site/sitemap.xml.GZ» (XML, сжатие gzip).",
                     "/site/sitemap.xml.GZ")},
    {"gzip_text_list", [](RunReport& r) { r.list_files = {"urls.txt.gz"}; },
     InformationLine("Список записан в файл «/site/urls.txt.gz» (текст, сжатие gzip).",
                     "/site/urls.txt.gz")},
    {"split_xml_list_index_then_parts",
     [](RunReport& r) {
         r.list_format = ListFormat::kXml;
         r.split = true;
         // For a split XML list the first file is the index and the rest are its parts, so three
         // files are reported as 2 parts. The index is the target.
         r.list_files = {"sitemap.xml", "sitemap-k7-1.xml", "sitemap-k7-2.xml"};
     },
     InformationLine("Список записан в файл-индекс «/site/sitemap.xml» (XML) и его части: 2 "
                     "(«sitemap-k7-1.xml», «sitemap-k7-2.xml»).",
                     "/site/sitemap.xml")},
    {"split_text_list_of_one_part",
     [](RunReport& r) {
         r.split = true;
         // A split text list has no index: every file counts as a part, the line names the folder,
         // and the first part is the target.
         r.list_files = PartNames(1);
     },
     InformationLine("Список записан по частям в папку «/site/» (текст): 1 («urls-1.txt»).",
                     "/site/urls-1.txt")},
    {"split_text_list_names_its_first_parts",
     [](RunReport& r) {
         r.split = true;
         // Twelve parts pass the limit of names shown: the first 10 are listed and the other 2 are
         // only counted.
         r.list_files = PartNames(12);
     },
     InformationLine("Список записан по частям в папку «/site/» (текст): 12 («urls-1.txt», "
                     "«urls-2.txt», «urls-3.txt», «urls-4.txt», «urls-5.txt», «urls-6.txt», "
                     "«urls-7.txt», «urls-8.txt», «urls-9.txt», «urls-10.txt» и ещё 2).",
                     "/site/urls-1.txt")},
};

class WrittenFilesTest : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(WrittenFilesTest, ResultLineAndTheNextNameTheListFile) {
    const LogLine& written = GetParam().written;
    // Exactly two lines are allowed. The result line keeps the text of kResult and takes the
    // target of the written line, so both lead to the same file.
    EXPECT_THAT(ReportLines(ReportWith(GetParam().edit)),
                ElementsAre(InformationLine(kResult.text, written.target), written));
}

INSTANTIATE_TEST_SUITE_P(Lists, WrittenFilesTest, ::testing::ValuesIn(kWrittenCases),
                         [](const ::testing::TestParamInfo<WrittenCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

TEST(ReportLines, ListOverTheLimitsNamesTheListFile) {
    const std::vector<LogLine> lines = ReportLines(ReportWith([](RunReport& r) {
        r.list_files = {"urls.txt"};
        r.over_limits = true;
    }));
    // Result line, written-file line, then the limits warning. ASSERT stops the test on another
    // count, since reading lines[2] from a shorter vector would be undefined behaviour.
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[2].kind, LogKind::kWarning);
    EXPECT_EQ(lines[2].target, "/site/urls.txt");
}

TEST(InputWarningLine, EachKindGivesItsWarningWithTheValue) {
    // For the first three kinds the value is quoted inside a fixed sentence. For kSiteUrl the
    // value is already the whole warning, so it must come through unchanged, with no second
    // prefix.
    const struct {
        InputWarning warning;
        std::string line;
    } rows[] = {
        {{InputWarningKind::kExtensionLooksLikePattern, "*.htm"},
         "Предупреждение: расширение страниц «*.htm» пишется без точки и без знаков * и ? "
         "(например, htm): с ним не совпадёт ни один файл."},
        {{InputWarningKind::kExtensionHasDot, "tar.gz"},
         "Предупреждение: расширение страниц «tar.gz» содержит точку, а расширением файла "
         "считается часть имени после последней точки: с ним не совпадёт ни один файл."},
        {{InputWarningKind::kEmptyExtensionItem, "htm||html"},
         "Предупреждение: в списке расширений страниц «htm||html» между разделителями | или , "
         "есть пустое место: оно пропущено."},
        {{InputWarningKind::kSiteUrl, "Предупреждение: как есть."}, "Предупреждение: как есть."},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(InputWarningLine(row.warning), WarningLine(row.line));
    }
}

// The path is expected both in the text and as the target, and the system's reason is passed on in
// its own language, followed by a full stop.
TEST(FailureLines, NameTheFileAndTheSystemsReason) {
    EXPECT_EQ(WriteFailureLine("/site/sitemap.txt", "No space left on device"),
              ErrorLine("Ошибка: не удалось записать файл «/site/sitemap.txt»: No space left on "
                        "device.",
                        "/site/sitemap.txt"));
    EXPECT_EQ(ReadFailureLine("/site/robots.txt", "Permission denied"),
              ErrorLine("Ошибка: не удалось прочитать файл «/site/robots.txt»: Permission "
                        "denied.",
                        "/site/robots.txt"));
}

}  // namespace
}  // namespace velmora
