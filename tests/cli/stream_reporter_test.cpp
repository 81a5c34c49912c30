/*
 * Feeds log lines and walk events to a StreamReporter over two string streams and compares
 * everything each stream received. Errors and warnings are expected on the error stream and
 * information lines on the output stream, whatever their words. The progress line shares the error
 * stream with them, so the tests also pin down when it is drawn, held back and wiped. Exact
 * comparison means that one stray byte on either stream fails a test.
 */
#include "cli/stream_reporter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/log_line_printer.h"

namespace velmora::cli {
namespace {

// `to_err` names the one stream that must get the line; the other has to stay empty.
struct RoutingCase {
    LogLine line;
    bool to_err;
};

TEST(StreamReporter, RoutesEachLineByItsKindNeverByItsWords) {
    const RoutingCase cases[] = {
        {ErrorLine("Ошибка: не указана локальная папка."), true},
        {WarningLine("Предупреждение: не удалось прочитать папок: 3."), true},
        {InformationLine("..."), false},
        {InformationLine("Папка «/s/», обработано файлов: 0."), false},
        // The words say the opposite of the kind: the kind wins.
        {InformationLine("Ошибка: так начинается и обычная строка."), false},
        {InformationLine("Предупреждение: тоже."), false},
        {WarningLine("Разбить список на части: velmora-list --split."), true},
        {ErrorLine("без приставки"), true},
        {WarningLine(""), true},
    };
    for (const RoutingCase& routing : cases) {
        // Names the case in a failure message, since every case runs through the same two
        // expectations.
        SCOPED_TRACE(::testing::PrintToString(routing.line));
        std::ostringstream out;
        std::ostringstream err;
        // Fresh streams and a fresh reporter for each case, so no text carries over. Progress is
        // off by default, so the walk calls around the line must add nothing.
        StreamReporter reporter(out, err);
        reporter.WalkStarted();
        reporter.AddLogLine(routing.line);
        reporter.Progress({});
        reporter.WalkEnded();
        // The reporter adds the newline itself, so the warning with empty text still gives "\n" on
        // the error stream.
        EXPECT_EQ(err.str(), routing.to_err ? routing.line.text + "\n" : "");
        EXPECT_EQ(out.str(), routing.to_err ? "" : routing.line.text + "\n");
    }
}

TEST(StreamReporter, KeepsTheOrderOfTheLinesOnEachStream) {
    std::ostringstream out;
    std::ostringstream err;
    StreamReporter reporter(out, err);
    reporter.AddLogLine(InformationLine("..."));
    reporter.AddLogLine(ErrorLine("Ошибка: x"));
    reporter.AddLogLine(InformationLine("Папка «/s/», обработано файлов: 1."));
    reporter.AddLogLine(WarningLine("Предупреждение: y"));
    EXPECT_EQ(out.str(), "...\nПапка «/s/», обработано файлов: 1.\n");
    EXPECT_EQ(err.str(), "Ошибка: x\nПредупреждение: y\n");
}

// The window keeps the names as they are; a terminal would obey them.
TEST(StreamReporter, EscapesControlCharactersInEveryLine) {
    std::ostringstream out;
    std::ostringstream err;
    StreamReporter reporter(out, err);
    reporter.AddLogLine(
        InformationLine("Папка «/s/x\x1B]0;PWNED\a\x1B[2J/», обработано файлов: 0."));
    reporter.AddLogLine(
        WarningLine("Предупреждение: не удалось прочитать папку «/s/a\nb\xC2\x9B/»."));
    EXPECT_EQ(out.str(), "Папка «/s/x\\e]0;PWNED\\a\\e[2J/», обработано файлов: 0.\n");
    EXPECT_EQ(err.str(), "Предупреждение: не удалось прочитать папку «/s/a\\nb\\u009B/».\n");
}

TEST(StreamReporter, QuietPrintsOnlyErrorsAndWarnings) {
    std::ostringstream out;
    std::ostringstream err;
    StreamReporter reporter(out, err, {.quiet = true, .progress = false});
    for (const LogLine& line : {InformationLine("..."), WarningLine("y"),
                                InformationLine("Ошибка: по словам"), ErrorLine("x")}) {
        reporter.AddLogLine(line);
    }
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "y\nx\n");
}

TEST(StreamReporter, ProgressLineIsRedrawnAtMostTenTimesASecondAndErased) {
    std::ostringstream out;
    std::ostringstream err;
    StreamReporter reporter(out, err, {.quiet = false, .progress = true});
    reporter.WalkStarted();
    reporter.Progress({.folders_read = 1, .pages_found = 0});
    // These counts differ from the first call's, so a redraw would show up in the text.
    for (int i = 0; i < 1000; ++i) reporter.Progress({.folders_read = 2, .pages_found = i});
    const std::string first = "\rПрочитано папок: 1, найдено страниц: 0";
    // Within a tenth of a second of the first line, none of the thousand calls redraws it.
    ASSERT_EQ(err.str(), first);
    reporter.AddLogLine(WarningLine("Предупреждение: y"));  // a line first clears the progress
    // The blank covers 38 characters, not bytes: 36 for the fixed text and one for each of the two
    // digits. Cyrillic letters take two bytes in UTF-8, so a byte count would be too wide.
    const std::string blank = "\r" + std::string(38, ' ') + "\r";
    EXPECT_EQ(err.str(), first + blank + "Предупреждение: y\n");
    reporter.WalkEnded();  // nothing left to erase
    EXPECT_EQ(err.str(), first + blank + "Предупреждение: y\n");
    EXPECT_EQ(out.str(), "");
}

TEST(StreamReporter, ProgressLineGoesWhenTheWalkEnds) {
    std::ostringstream out;
    std::ostringstream err;
    StreamReporter reporter(out, err, {.quiet = false, .progress = true});
    reporter.WalkStarted();
    reporter.Progress({.folders_read = 12, .pages_found = 345});
    const std::string line = "Прочитано папок: 12, найдено страниц: 345";
    ASSERT_EQ(err.str(), "\r" + line);
    reporter.WalkEnded();
    EXPECT_EQ(err.str(), "\r" + line + "\r" + std::string(41, ' ') + "\r");
}

TEST(StreamReporter, NoProgressLineUnlessAskedFor) {
    std::ostringstream out;
    std::ostringstream err;
    StreamReporter reporter(out, err);
    reporter.WalkStarted();
    reporter.Progress({.folders_read = 1, .pages_found = 1});
    reporter.WalkEnded();
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace velmora::cli
