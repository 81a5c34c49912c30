// The first window and the options dialog on the small screens users have: 1366 x 768, and
// 1280 x 800 at 144 dpi. CMake runs these on such a screen (desktop_session.sh --screen, with
// QT_SCALE_FACTOR=1.5 for the 144 dpi one).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QTest>
#include <optional>

#include "desktop_fixture.h"

namespace velmora {
namespace {

using testing::Describe;
using testing::DesktopTest;
using testing::WhenShown;

class ScreenFitTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped()) return;
        const auto window = NewWindow();  // not shown, so still at its designed place
        const QRect designed_frame(window->pos(), window->size() + QSize(16, 40));
        if (AvailableArea().contains(designed_frame)) {
            GTEST_SKIP() << "the screen holds the designed window; use --screen 1366x768";
        }
    }
};

TEST_F(ScreenFitTest, FirstWindowFitsTheWorkArea) {
    const QRect area = AvailableArea();
    auto window = OpenFramedWindow();
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << Describe(window->frameGeometry()) << " outside " << Describe(area);
    // Only the height is short: the width the design gives stays.
    EXPECT_EQ(window->width(), 633);
    // The log keeps some lines below the panel.
    EXPECT_GE(Child<QWidget>(*window, "lbResult")->height(), 100);
}

TEST_F(ScreenFitTest, OptionsDialogFitsTheWorkAreaWithNothingCut) {
    const QRect area = AvailableArea();
    auto window = OpenFramedWindow();
    WhenShown<QDialog> check([&](QDialog& dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_TRUE(WaitFor([&] { return dialog.frameGeometry() != dialog.geometry(); }));
        EXPECT_TRUE(area.contains(dialog.frameGeometry()))
            << Describe(dialog.frameGeometry()) << " outside " << Describe(area);
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text();
        }
        dialog.reject();
    });
    EXPECT_EQ(window->EditOptions({}), std::nullopt);
    EXPECT_TRUE(check.seen());
}

}  // namespace
}  // namespace velmora
