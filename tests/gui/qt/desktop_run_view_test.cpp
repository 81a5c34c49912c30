// What the window shows of a run on a real X desktop: the Stop, the counts in the «...» line,
// tasks posted from other threads, and a close the logic asks for.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "desktop_fixture.h"

namespace velmora {
namespace {

using testing::DesktopTest;

// Plays the part of the run logic against a shown window: the tests switch the running state,
// report counts, add log lines, post tasks or ask for a close, then read back what a user would
// see or what was saved. SetUp opens a window for the test at hand and finds its run button. Much
// of the effect arrives later through the event loop, so tests wait for it before they check.
class RunViewTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // A skip in the base SetUp returns from that function alone; without this check the code
        // below would still open a window.
        if (IsSkipped()) return;
        window_ = OpenFramedWindow();
        run_ = Child<QPushButton>(*window_, "btRun");
        ASSERT_NE(run_, nullptr);
    }

    // Needs at least one line in the log, because back() on an empty list is undefined.
    std::string NewestLine() const { return LogLines(*window_).back(); }

    std::unique_ptr<TMainFM> window_;
    QPushButton* run_ = nullptr;
};

TEST_F(RunViewTest, WhileRunningTheRunButtonIsAStopAndEscapeStops) {
    auto* stop_key = window_->findChild<QShortcut*>();
    ASSERT_NE(stop_key, nullptr);
    QSignalSpy stops(stop_key, &QShortcut::activated);
    const std::size_t lines = LogLines(*window_).size();

    window_->SetRunning(true);
    EXPECT_EQ(run_->text(), "Стоп");
    EXPECT_EQ(run_->accessibleName(), "Стоп");
    // A click now asks the run to stop: it starts no run of its own (with no profile chosen, a
    // run would log its error line).
    QTest::mouseClick(run_, Qt::LeftButton);
    EXPECT_EQ(LogLines(*window_).size(), lines);
    // Sent to an edit field, where a user may be typing, so the shortcut has to work away from the
    // button too.
    QTest::keyClick(Child<QLineEdit>(*window_, "edSite"), Qt::Key_Escape);
    EXPECT_EQ(stops.count(), 1);

    window_->SetRunning(false);
    EXPECT_EQ(run_->text(), "Создать");
    QTest::keyClick(Child<QLineEdit>(*window_, "edSite"), Qt::Key_Escape);
    EXPECT_EQ(stops.count(), 1) << "Esc stops only a run";
    QTest::mouseClick(run_, Qt::LeftButton);
    // The error line shows that the same button starts a run again: the click got as far as the
    // check for a profile.
    EXPECT_EQ(NewestLine(), "Ошибка: не выбрана часть.");
}

TEST_F(RunViewTest, CountsReplaceTheWalkLineWhileTheRunGoesOn) {
    window_->SetRunning(true);
    window_->AddLogLine(InformationLine("..."));
    // Counted with the "..." line included, so that line is at index lines - 1.
    const std::size_t lines = LogLines(*window_).size();
    window_->ShowProgress({3, 20});
    EXPECT_EQ(NewestLine(), "... прочитано папок: 3, найдено страниц: 20");
    window_->ShowProgress({7, 1250});
    EXPECT_EQ(NewestLine(), "... прочитано папок: 7, найдено страниц: 1250");
    EXPECT_EQ(LogLines(*window_).size(), lines);
    window_->AddLogLine(InformationLine("result"));
    window_->SetRunning(false);
    EXPECT_EQ(LogLines(*window_).at(lines - 1), "...");

    // A run whose newest line is another one shows its counts on a line of their own.
    window_->SetRunning(true);
    window_->ShowProgress({1, 2});
    // Two more than before: "result" at index lines, and the new counts line after it.
    EXPECT_EQ(LogLines(*window_).size(), lines + 2);
    EXPECT_EQ(NewestLine(), "... прочитано папок: 1, найдено страниц: 2");
    window_->SetRunning(false);
    // The end of the run takes the counts off and leaves the bare dots.
    EXPECT_EQ(NewestLine(), "...");
    EXPECT_EQ(LogLines(*window_).at(lines), "result");
}

TEST_F(RunViewTest, PostedTasksRunOnTheWindowsThreadInTheOrderPosted) {
    constexpr std::size_t kTasks = 200;
    std::vector<int> ran;
    bool all_on_window_thread = true;
    QThread* const window_thread = window_->thread();
    std::thread poster([&] {
        for (int i = 0; i < static_cast<int>(kTasks); ++i) {
            // i is copied because the loop changes it before the task runs; the rest is captured
            // by reference and outlives the wait below.
            window_->PostToWindow([&, i] {
                all_on_window_thread &= QThread::currentThread() == window_thread;
                ran.push_back(i);
            });
        }
    });
    // The window's thread is blocked here, so all 200 tasks queue up first, and posting must not
    // wait for a task to run.
    poster.join();
    ASSERT_TRUE(WaitFor([&] { return ran.size() == kTasks; })) << ran.size();
    EXPECT_TRUE(all_on_window_thread);
    for (std::size_t i = 0; i < kTasks; ++i) ASSERT_EQ(ran[i], static_cast<int>(i));
}

TEST_F(RunViewTest, APostedTaskThatThrowsIsReportedAndTheNextStillRuns) {
    bool next_ran = false;
    window_->PostToWindow([] { throw std::runtime_error("Ошибка записи «/srv/list.txt»"); });
    window_->PostToWindow([&] { next_ran = true; });
    // Tasks run in the order posted, so once this flag is set the throwing task has been dealt
    // with and its box can be read.
    ASSERT_TRUE(WaitFor([&] { return next_ran; }));
    const std::vector<MessageBoxes::Answered> boxes = MessageBoxes::TakeAnswered();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains("/srv/list.txt")) << boxes[0].text;
}

TEST_F(RunViewTest, CloseNowClosesAndSavesTheWindow) {
    window_->move(250, 140);
    // The window manager applies a move later; closing before that could save the old place.
    ASSERT_TRUE(WaitFor([&] { return window_->pos() == QPoint(250, 140); }));
    window_->CloseNow();
    ASSERT_TRUE(WaitFor([&] { return !window_->isVisible(); }));
    const SettingsSection saved = Store().ReadSection("MainForm");
    const auto left = std::find_if(saved.begin(), saved.end(),
                                   [](const auto& value) { return value.first == "<P>.Left"; });
    ASSERT_NE(left, saved.end());
    EXPECT_EQ(left->second, SettingValue(250LL));
}

TEST_F(RunViewTest, EmptyProfileBoxShowsWhatToTypeThere) {
    auto* part = Child<QComboBox>(*window_, "cbPart");
    ASSERT_NE(part, nullptr);
    // Qt draws a placeholder only while the field is empty, so the hint counts only in this state.
    ASSERT_TRUE(part->currentText().isEmpty());
    EXPECT_EQ(part->lineEdit()->placeholderText(), "Имя части, например «Мой сайт»");
    EXPECT_TRUE(part->toolTip().startsWith("Часть хранит значения полей")) << part->toolTip();
}

}  // namespace
}  // namespace velmora
