#include "cli/stream_reporter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace velmora::cli {
namespace {

struct RoutingCase {
    std::string line;
    bool to_err;
    bool refuses;
};

TEST(StreamReporter, RoutesErrorAndWarningLinesToStandardError) {
    const RoutingCase cases[] = {
        {"Ошибка: не указана локальная папка.", true, true},
        {"Предупреждение: не удалось прочитать папок: 3.", true, false},
        {"...", false, false},
        {"Папка «/s/», обработано файлов: 0.", false, false},
        {"Ошибка:без пробела", false, false},
        {" Ошибка: с пробелом впереди", false, false},
        {"", false, false},
    };
    for (const RoutingCase& routing : cases) {
        SCOPED_TRACE(routing.line);
        std::ostringstream out;
        std::ostringstream err;
        StreamReporter reporter(out, err);
        reporter.SetBusyCursor(true);
        reporter.AddLogLine(routing.line);
        reporter.ProcessPendingEvents();
        reporter.SetBusyCursor(false);
        EXPECT_EQ(err.str(), routing.to_err ? routing.line + "\n" : "");
        EXPECT_EQ(out.str(), routing.to_err ? "" : routing.line + "\n");
        EXPECT_EQ(reporter.refused(), routing.refuses);
    }
}

TEST(StreamReporter, KeepsLinesInOrderAndRemembersAnEarlierError) {
    std::ostringstream out;
    std::ostringstream err;
    StreamReporter reporter(out, err);
    reporter.AddLogLine("...");
    reporter.AddLogLine("Ошибка: x");
    reporter.AddLogLine("Папка «/s/», обработано файлов: 1.");
    reporter.AddLogLine("Предупреждение: y");
    EXPECT_EQ(out.str(), "...\nПапка «/s/», обработано файлов: 1.\n");
    EXPECT_EQ(err.str(), "Ошибка: x\nПредупреждение: y\n");
    EXPECT_TRUE(reporter.refused());
}

TEST(StreamReporter, QuietPrintsOnlyErrorsAndWarnings) {
    std::ostringstream out;
    std::ostringstream err;
    StreamReporter reporter(out, err, {.quiet = true, .progress = false});
    for (const char* line :
         {"...", "Предупреждение: y", "Папка «/s/», обработано файлов: 1.", "Ошибка: x"}) {
        reporter.AddLogLine(line);
    }
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "Предупреждение: y\nОшибка: x\n");
}

TEST(StreamReporter, ProgressLineIsRedrawnAtMostTenTimesASecondAndErased) {
    std::ostringstream out;
    std::ostringstream err;
    StreamReporter reporter(out, err, {.quiet = false, .progress = true});
    reporter.SetBusyCursor(true);
    reporter.ShowProgress({.folders_read = 1, .pages_found = 0});
    for (int i = 0; i < 1000; ++i) reporter.ShowProgress({.folders_read = 2, .pages_found = i});
    const std::string first = "\rПрочитано папок: 1, найдено страниц: 0";
    // Within a tenth of a second of the first line, none of the thousand calls redraws it.
    ASSERT_EQ(err.str(), first);
    reporter.AddLogLine("Предупреждение: y");  // a log line first clears the progress line
    const std::string blank = "\r" + std::string(38, ' ') + "\r";
    EXPECT_EQ(err.str(), first + blank + "Предупреждение: y\n");
    reporter.SetBusyCursor(false);  // nothing left to erase
    EXPECT_EQ(err.str(), first + blank + "Предупреждение: y\n");
    EXPECT_EQ(out.str(), "");
}

TEST(StreamReporter, ProgressLineGoesWhenTheWalkEnds) {
    std::ostringstream out;
    std::ostringstream err;
    StreamReporter reporter(out, err, {.quiet = false, .progress = true});
    reporter.ShowProgress({.folders_read = 12, .pages_found = 345});
    reporter.SetBusyCursor(false);
    const std::string line = "Прочитано папок: 12, найдено страниц: 345";
    EXPECT_EQ(err.str(), "\r" + line + "\r" + std::string(41, ' ') + "\r");
}

TEST(StreamReporter, NoProgressLineUnlessAskedFor) {
    std::ostringstream out;
    std::ostringstream err;
    StreamReporter reporter(out, err);
    reporter.ShowProgress({.folders_read = 1, .pages_found = 1});
    reporter.SetBusyCursor(false);
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace velmora::cli
