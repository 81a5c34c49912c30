// Opening what the log names, on a real X desktop, with a stub for the system's viewer.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "gui/qt/log_line_item.h"

namespace velmora {
namespace testing {

// Takes the place of the system's viewer for file:// URLs while it lives, noting what it was
// asked to open.
class StubViewer : public QObject {
    Q_OBJECT

  public:
    StubViewer() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~StubViewer() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    const std::vector<QString>& opened() const { return opened_; }

  public slots:
    void Open(const QUrl& url) { opened_.push_back(url.toLocalFile()); }

  private:
    std::vector<QString> opened_;
};

}  // namespace testing

namespace {

using testing::DesktopTest;
using testing::StubViewer;

class LogTargetTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped()) return;
        window_ = OpenFramedWindow();
        log_ = Child<QListWidget>(*window_, "lbResult");
        ASSERT_NE(log_, nullptr);
        window_->AddLogLine(InformationLine("..."));  // names nothing
        window_->AddLogLine(InformationLine("Список записан", "/srv/site/sitemap.xml"));
        window_->AddLogLine(WarningLine("Предупреждение: страница", "/srv/site/docs/a.htm"));
        // The list lays its lines out later; clicks need their places.
        ASSERT_TRUE(WaitFor([&] { return !log_->visualItemRect(log_->item(2)).isEmpty(); }));
    }

    int Row(const char* start) const {
        for (int row = 0; row < log_->count(); ++row) {
            if (log_->item(row)->text().startsWith(QString::fromUtf8(start))) return row;
        }
        ADD_FAILURE() << "no line " << start;
        return 0;
    }
    QPoint Centre(int row) const { return log_->visualItemRect(log_->item(row)).center(); }
    // A click, then the second press that makes it a double click, as the system sends them.
    void DoubleClick(int row) const {
        QTest::mouseClick(log_->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(row));
        QTest::mouseDClick(log_->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(row));
    }

    // Opens the context menu over `row` as a right click does, and picks the item whose
    // mnemonic is `letter` (typed as a user types it); records which items were enabled.
    std::vector<bool> PickFromMenu(int row, const QString& letter) {
        std::vector<bool> enabled;
        QTimer picker;
        QObject::connect(&picker, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || !menu->isVisible()) return;
            picker.stop();
            for (const QAction* action : menu->actions()) {
                if (!action->isSeparator()) enabled.push_back(action->isEnabled());
            }
            QTest::sendKeyEvent(QTest::Click, menu, Qt::Key_unknown, letter, Qt::NoModifier);
            if (menu->isVisible()) menu->close();  // that item was disabled
        });
        picker.start(20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, Centre(row),
                                log_->viewport()->mapToGlobal(Centre(row)));
        QApplication::sendEvent(log_->viewport(), &event);
        return enabled;
    }

    std::unique_ptr<TMainFM> window_;
    QListWidget* log_ = nullptr;
    StubViewer viewer_;
};

TEST_F(LogTargetTest, DoubleClickOrEnterOpensWhatTheLineNames) {
    DoubleClick(Row("Список"));
    DoubleClick(Row("..."));
    log_->setFocus();
    log_->setCurrentRow(Row("Предупреждение"));
    QTest::keyClick(log_, Qt::Key_Return);
    log_->setCurrentRow(Row("..."));
    QTest::keyClick(log_, Qt::Key_Enter);
    EXPECT_EQ(viewer_.opened(),
              (std::vector<QString>{"/srv/site/sitemap.xml", "/srv/site/docs/a.htm"}));
}

TEST_F(LogTargetTest, ContextMenuOpensTheFileOrItsFolder) {
    EXPECT_EQ(PickFromMenu(Row("Список"), "о"), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(PickFromMenu(Row("Предупреждение"), "п"), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(viewer_.opened(), (std::vector<QString>{"/srv/site/sitemap.xml", "/srv/site/docs"}));
}

TEST_F(LogTargetTest, ContextMenuOfALineThatNamesNothingOnlyCopies) {
    log_->item(Row("..."))->setSelected(true);
    log_->item(Row("Список"))->setSelected(true);
    QGuiApplication::clipboard()->setText("before");
    EXPECT_EQ(PickFromMenu(Row("..."), "о"), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(viewer_.opened().empty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_EQ(PickFromMenu(Row("..."), "к"), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "...\nСписок записан");
}

TEST_F(LogTargetTest, EachLineKeepsTheTargetItWasLoggedWith) {
    EXPECT_EQ(LogLineItem::Target(*log_->item(Row("Список"))), "/srv/site/sitemap.xml");
    EXPECT_EQ(LogLineItem::Target(*log_->item(Row("..."))), "");
}

}  // namespace
}  // namespace velmora

#include "desktop_log_test.moc"
