#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "gui/qt/stop_watcher.h"
#include "platform/stop_request.h"
#include "texts/window.h"
#include "window_fixture.h"

namespace velmora {
namespace {

using testing::WindowTest;

// A window over a small site, with the profile "site" typed and the fields filled in as a
// user would; the page extension and the list name keep their defaults.
class RunTest : public WindowTest {
  protected:
    // Four files give two listed pages: page100.htm falls to the exclusion list and logo.png does
    // not have the default extension htm. The base SetUp comes first, and the tree is complete
    // before the window opens.
    void SetUp() override {
        WindowTest::SetUp();
        tree_.WriteFile("site/index.htm");
        tree_.WriteFile("site/docs/about.htm");
        tree_.WriteFile("site/page100.htm");
        tree_.WriteFile("site/logo.png");
        window_ = OpenWindow();
        QTest::keyClicks(Child<QComboBox>(*window_, "cbPart")->lineEdit(), "site");
        QTest::keyClicks(Child<QLineEdit>(*window_, "edPath"), QString::fromStdString(Folder()));
        QTest::keyClicks(Child<QLineEdit>(*window_, "edSite"), "https://example.org");
    }

    std::string Folder() const { return tree_.Path("site/"); }
    std::string ResultLine(int count) const {
        return "Папка «" + Folder() + "», обработано файлов: " + std::to_string(count) + ".";
    }
    std::string WrittenLine() const {
        return "Список записан в файл «" + Folder() + "sitemap.txt» (текст).";
    }
    // page100.htm, which the default exclusion list ("00") leaves out, named after the result.
    std::string ExcludedLine() const {
        return "Пропущено по списку исключений страниц: 1 («" + Folder() + "page100.htm»).";
    }
    // Clicks «Создать» and lets the window's events run until the run it started has ended:
    // the run goes beside the window, which shows «Стоп» meanwhile.
    void ClickRun() {
        auto* run = Child<QPushButton>(*window_, "btRun");
        QTest::mouseClick(run, Qt::LeftButton);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (run->text() != QString::fromUtf8(texts::kRunButton) &&
               std::chrono::steady_clock::now() < give_up) {
            QTest::qWait(1);
        }
        EXPECT_EQ(run->text(), QString::fromUtf8(texts::kRunButton)) << "the run did not end";
        QCoreApplication::processEvents();
    }
    // The log after the version line and the first start's hint.
    std::vector<std::string> RunLines() const {
        std::vector<std::string> lines = LogLines(*window_);
        lines.erase(lines.begin(), lines.begin() + std::min<std::ptrdiff_t>(2, std::ssize(lines)));
        return lines;
    }
    std::vector<std::string> ListedUrls() const {
        std::vector<std::string> urls;
        const std::string text = tree_.ReadFile("site/sitemap.txt").value_or("");
        for (std::string::size_type start = 0; start < text.size();) {
            const std::string::size_type end = text.find("\r\n", start);
            if (end == std::string::npos) {
                ADD_FAILURE() << "last line without CR LF";
                break;
            }
            urls.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        std::sort(urls.begin(), urls.end());
        return urls;
    }

    // In sorted order, as ListedUrls returns them: "docs" comes before "index".
    const std::vector<std::string> kUrls = {"https://example.org/docs/about.htm",
                                            "https://example.org/index.htm"};
    // A member of the derived fixture, so it is destroyed before the base's tree_, which holds the
    // files it works on.
    std::unique_ptr<TMainFM> window_;
};

TEST_F(RunTest, ClickOnRunWritesTheListAndLogsTheResult) {
    ClickRun();
    EXPECT_EQ(RunLines(),
              (std::vector<std::string>{"...", ResultLine(2), WrittenLine(), ExcludedLine()}));
    EXPECT_EQ(ListedUrls(), kUrls);
    EXPECT_EQ(window_->PartItems(), std::vector<std::string>{"site"});
    EXPECT_EQ(window_->PartIndex(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(MessageBoxes::TakeAnswered().empty());
}

TEST_F(RunTest, ResultAndErrorLinesAreInViewBelowAFullLog) {
    // Enough lines to overflow the list, so that a new line is in view only if the log scrolled to
    // it.
    for (int i = 0; i < 100; ++i) window_->AddLogLine(InformationLine("earlier line"));
    auto* log = Child<QListWidget>(*window_, "lbResult");
    const auto in_view = [log](const std::string& line) {
        // Pending layout and scrolling are carried out before positions are read. The last match
        // is the newest line, and its whole rectangle must lie in the viewport, so a line cut off
        // at the edge does not count.
        QCoreApplication::processEvents();
        const QList<QListWidgetItem*> found =
            log->findItems(QString::fromStdString(line), Qt::MatchExactly);
        return !found.isEmpty() &&
               log->viewport()->rect().contains(log->visualItemRect(found.back()));
    };
    ClickRun();
    EXPECT_TRUE(in_view(ResultLine(2)));

    log->scrollToTop();  // the user scrolls back up to read
    // With no profile name the run stops at an error line, which must scroll into view just as a
    // result does.
    window_->SetPartText("");
    ClickRun();
    EXPECT_TRUE(in_view("Ошибка: не выбрана часть."));
}

TEST_F(RunTest, WriteFailureIsReportedAndTheWindowStaysUsable) {
    window_->SetFieldText(Field::kFile, "missing/list.txt");
    ClickRun();
    const std::vector<MessageBoxes::Answered> boxes = MessageBoxes::TakeAnswered();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].caption, "Norvane");
    EXPECT_TRUE(boxes[0].text.contains("missing/list.txt")) << boxes[0].text;
    const std::string kFailure = "Ошибка: не удалось записать файл «" + Folder() +
                                 "missing/list.txt»: No such file or directory.";
    EXPECT_EQ(RunLines(), (std::vector<std::string>{"...", kFailure}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The profile saved its fields before the run failed; the next run uses them again.
    window_->SetFieldText(Field::kFile, "sitemap.txt");
    QTest::mouseClick(Child<QPushButton>(*window_, "btSave"), Qt::LeftButton);
    ClickRun();
    EXPECT_EQ(RunLines(), (std::vector<std::string>{"...", kFailure, "...", ResultLine(2),
                                                    WrittenLine(), ExcludedLine()}));
    EXPECT_EQ(ListedUrls(), kUrls);
}

// The close comes while the run goes on or just after it ended: either way the window closes
// once the run is over, and the list is the old one or the whole new one, never a part.
TEST_F(RunTest, CloseDuringARunStopsItAndClosesOnceItHasEnded) {
    const std::string kOld = "https://example.org/old.htm\r\n";
    tree_.WriteFile("site/sitemap.txt", kOld);
    QMetaObject::invokeMethod(window_.get(), &QWidget::close, Qt::QueuedConnection);
    ClickRun();
    for (int i = 0; i < 1000 && window_->isVisible(); ++i) QTest::qWait(5);
    EXPECT_FALSE(window_->isVisible());
    const std::vector<std::string> lines = RunLines();
    ASSERT_FALSE(lines.empty());
    if (lines.back() == "Работа прервана: файл списка не изменён.") {
        EXPECT_EQ(tree_.ReadFile("site/sitemap.txt"), kOld);
    } else {
        EXPECT_EQ(lines,
                  (std::vector<std::string>{"...", ResultLine(2), WrittenLine(), ExcludedLine()}));
        EXPECT_EQ(ListedUrls(), kUrls);
    }
    const SettingsSection main_form = Store().ReadSection("MainForm");
    EXPECT_NE(
        std::find_if(main_form.begin(), main_form.end(),
                     [](const auto& value) { return value.first == "pnTop.cbPart.<P>.Items"; }),
        main_form.end());
}

TEST_F(RunTest, StopRequestEndsTheRunKeepsTheOldListAndClosesTheWindow) {
    tree_.WriteFile("site/sitemap.txt", "https://example.org/old.htm\r\n");
    const StopWatcher watcher(*window_, std::chrono::milliseconds(1));
    platform::RequestStop(platform::StopRequest::kTerminate);  // as SIGTERM or a session end
    ClickRun();
    EXPECT_EQ(RunLines(),
              (std::vector<std::string>{"...", "Работа прервана: файл списка не изменён."}));
    EXPECT_EQ(tree_.ReadFile("site/sitemap.txt"), "https://example.org/old.htm\r\n");
    EXPECT_TRUE(MessageBoxes::TakeAnswered().empty());  // no box waits for an answer

    for (int i = 0; i < 100 && window_->isVisible(); ++i) QTest::qWait(5);
    platform::ClearStopRequest();
    EXPECT_FALSE(window_->isVisible());
    const SettingsSection part = Store().ReadSection("Part\\site");
    EXPECT_FALSE(part.empty());  // the window closed as usual and saved the profile
}

// WCAG 2's relative luminance of an sRGB colour.
double Luminance(const QColor& colour) {
    // Undoes the sRGB gamma of one channel from 0 to 1, with a straight line near black and a
    // power curve above it. The grey 0x20 is 32 / 255 = 0.125 and becomes about 0.014; as the
    // three weights add up to 1, that is also the luminance of the grey.
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// WCAG 2's contrast ratio, from 1 (none) to 21; 4.5 is enough for text of any size.
double Contrast(const QColor& a, const QColor& b) {
    const double first = Luminance(a);
    const double second = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps the divisor above zero: black on white gives 1.05 / 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QPalette LogPalette(QColor base, QColor text) {
    QPalette palette;
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    return palette;
}

TEST_F(RunTest, WarningAndErrorLinesStandOutReadablyOnLightAndDarkPalettes) {
    window_->SetFieldText(Field::kSite, "https://example.org/#top");  // a warning: "#"
    ClickRun();
    window_->SetPartText("");
    ClickRun();  // "Ошибка: не выбрана часть."
    // The kind decides, not the words.
    window_->AddLogLine(InformationLine("Ошибка: только слова."));
    auto* log = Child<QListWidget>(*window_, "lbResult");
    ASSERT_EQ(log->count(), 9);  // the version line, the first start's hint, the runs' lines
    const QListWidgetItem* warning = log->item(2);
    const QListWidgetItem* error = log->item(7);
    ASSERT_TRUE(warning->text().startsWith("Предупреждение: ")) << warning->text();
    ASSERT_EQ(error->text(), "Ошибка: не выбрана часть.");
    for (const int information : {0, 1, 3, 4, 5, 6, 8}) {
        // Information lines keep the palette's own text colour.
        EXPECT_FALSE(log->item(information)->data(Qt::ForegroundRole).isValid())
            << log->item(information)->text();
    }
    for (const QPalette& palette :
         {LogPalette(Qt::white, Qt::black),
          LogPalette(QColor(0x20, 0x20, 0x20), QColor(0xE0, 0xE0, 0xE0))}) {
        log->setPalette(palette);
        const QColor base = palette.color(QPalette::Base);
        SCOPED_TRACE(base.name().toStdString());
        const QColor warning_colour = warning->data(Qt::ForegroundRole).value<QBrush>().color();
        const QColor error_colour = error->data(Qt::ForegroundRole).value<QBrush>().color();
        EXPECT_NE(warning_colour, error_colour);
        EXPECT_NE(error_colour, palette.color(QPalette::Text));
        EXPECT_NE(warning_colour, palette.color(QPalette::Text));
        EXPECT_GE(Contrast(error_colour, base), 4.5) << error_colour.name().toStdString();
        EXPECT_GE(Contrast(warning_colour, base), 4.5) << warning_colour.name().toStdString();
    }
}

}  // namespace
}  // namespace velmora
