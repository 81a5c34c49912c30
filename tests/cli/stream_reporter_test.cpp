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

}  // namespace
}  // namespace velmora::cli
