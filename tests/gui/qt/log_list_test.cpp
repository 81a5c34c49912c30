#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

#include "window_fixture.h"

namespace velmora {
namespace {

using testing::WindowTest;

// The log of a shown window, which opens with the version line: a profile is saved, so no
// first start's hint follows it.
class LogTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        Store().ReplaceSection("MainForm",
                               {{"pnTop.cbPart.<P>.Items", std::vector<std::string>{"site"}}});
        window_ = OpenWindow();
        log_ = Child<QListWidget>(*window_, "lbResult");
        ASSERT_NE(log_, nullptr);
        QCoreApplication::processEvents();
    }

    void Add(const std::string& text) { window_->AddLogLine(InformationLine(text)); }
    // Adds lines as a run does, letting the window catch up now and then.
    void AddLines(int count) {
        for (int i = 0; i < count; ++i) {
            Add("line " + std::to_string(log_->count()));
            if (i % 7 == 0) QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
    }

    bool ShowsWhole(int row) const {
        return log_->viewport()->rect().contains(log_->visualItemRect(log_->item(row)));
    }
    bool ShowsAny(int row) const {
        return log_->viewport()->rect().intersects(log_->visualItemRect(log_->item(row)));
    }
    int Newest() const { return log_->count() - 1; }

    std::unique_ptr<TMainFM> window_;
    QListWidget* log_ = nullptr;
};

TEST_F(LogTest, NewestLineIsScrolledIntoViewWithoutBeingSelected) {
    ASSERT_EQ(log_->count(), 1);
    EXPECT_TRUE(log_->item(0)->text().startsWith("Версия ")) << log_->item(0)->text();
    AddLines(200);
    ASSERT_GT(log_->verticalScrollBar()->maximum(), 0) << "the lines do not overflow the log";
    EXPECT_TRUE(ShowsWhole(Newest()));
    EXPECT_FALSE(ShowsAny(0));
    EXPECT_EQ(log_->visualItemRect(log_->item(Newest())).height(), 14);

    // A user who scrolled back up to read is brought down to a line added later.
    log_->scrollToTop();
    QCoreApplication::processEvents();
    ASSERT_FALSE(ShowsAny(Newest()));
    Add("Ошибка: не выбрана часть.");
    QCoreApplication::processEvents();
    EXPECT_TRUE(ShowsWhole(Newest()));
    EXPECT_EQ(log_->item(Newest())->text(), "Ошибка: не выбрана часть.");
    EXPECT_TRUE(log_->selectedItems().isEmpty());
}

TEST_F(LogTest, LongLineIsShownWholeWithAHorizontalScrollBar) {
    AddLines(3);
    EXPECT_EQ(log_->horizontalScrollBar()->maximum(), 0) << "short lines need no scroll bar";
    EXPECT_FALSE(log_->horizontalScrollBar()->isVisible());

    const std::string long_line =
        "Папка «/srv/" + std::string(300, 'x') + "/», обработано файлов: 12.";
    Add(long_line);
    AddLines(1);  // a shorter line after it keeps the long one readable
    const QListWidgetItem* item = log_->item(Newest() - 1);
    ASSERT_EQ(item->text().toStdString(), long_line);
    EXPECT_TRUE(log_->horizontalScrollBar()->isVisible());
    EXPECT_GT(log_->horizontalScrollBar()->maximum(), 0);
    // The line's place holds all of its text, so nothing is cut or elided.
    EXPECT_GE(log_->visualItemRect(item).width(),
              QFontMetrics(log_->font()).horizontalAdvance(item->text()));

    // Scrolled to the right, the line's end is in view.
    log_->horizontalScrollBar()->setValue(log_->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_LE(log_->visualItemRect(item).right(), log_->viewport()->rect().right() + 1);
    EXPECT_GE(log_->visualItemRect(item).right(), log_->viewport()->rect().left());
    // Following new lines moves the log down, not back to the left.
    AddLines(1);
    EXPECT_EQ(log_->horizontalScrollBar()->value(), log_->horizontalScrollBar()->maximum());

    // A larger font measures the lines again.
    QFont larger = log_->font();
    larger.setPointSize(larger.pointSize() * 2);
    log_->setFont(larger);
    QCoreApplication::processEvents();
    EXPECT_GE(log_->visualItemRect(item).width(),
              QFontMetrics(larger).horizontalAdvance(item->text()));
}

struct Click {
    int row;
    Qt::KeyboardModifiers modifiers;
};

struct CopyCase {
    const char* what;
    std::vector<Click> clicks;
    std::vector<int> copied_rows;
};

TEST_F(LogTest, CtrlCCopiesTheSelectedLinesInTheLogsOrder) {
    // Row 0 is the version line.
    const std::vector<std::string> lines = {
        "...", "Папка «/srv/сайт/», обработано файлов: 2.",
        "Предупреждение: адрес сайта без http:// или https://.", "Ошибка: не выбрана часть.",
        "Папка «/srv/" + std::string(200, 'y') + "/», обработано файлов: 0."};
    for (const std::string& line : lines) Add(line);
    QCoreApplication::processEvents();
    const std::vector<CopyCase> cases = {
        {"one line", {{2, Qt::NoModifier}}, {2}},
        {"lines added with Ctrl, in the log's order",
         {{4, Qt::NoModifier}, {1, Qt::ControlModifier}, {5, Qt::ControlModifier}},
         {1, 4, 5}},
        {"a range with Shift", {{2, Qt::NoModifier}, {4, Qt::ShiftModifier}}, {2, 3, 4}},
        // The current line is the one unselected last: it is not copied.
        {"a line unselected with Ctrl",
         {{1, Qt::NoModifier}, {3, Qt::ControlModifier}, {1, Qt::ControlModifier}},
         {3}},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Click& click : c.clicks) {
            const QRect place = log_->visualItemRect(log_->item(click.row));
            QTest::mouseClick(log_->viewport(), Qt::LeftButton, click.modifiers, place.center());
        }
        std::string expected;
        for (const int row : c.copied_rows) {
            if (!expected.empty()) expected += '\n';
            expected += lines[static_cast<std::size_t>(row - 1)];
        }
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(log_, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), expected);
    }
}

TEST_F(LogTest, CtrlCWithNothingSelectedLeavesTheClipboardAlone) {
    Add("...");
    QCoreApplication::processEvents();
    log_->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(log_->selectedItems().isEmpty());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(log_, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "before");
}

}  // namespace
}  // namespace velmora
