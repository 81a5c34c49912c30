// The first window and the options dialog on the small screens users have: 1366 x 768, and
// 1280 x 800 at 144 dpi. CMake runs these on such a screen (desktop_session.sh --screen, with
// QT_SCALE_FACTOR=1.5 for the 144 dpi one).
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <optional>

#include "desktop_fixture.h"

namespace velmora {
namespace {

using testing::Describe;
using testing::DesktopTest;
using testing::WhenShown;

template <typename Reply>
using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

// The rectangle the X server gives the window manager's frame around `window`, in the screen's
// pixels; the window's own rectangle while it has no frame. Asked of the server itself: Qt
// learns a frame's size only from events that a dialog shown once may not get.
QRect FrameOnScreen(const QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || window.windowHandle() == nullptr) return {};
    xcb_connection_t* connection = x11->connection();
    auto frame = static_cast<xcb_window_t>(window.windowHandle()->winId());
    for (;;) {
        XReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr),
            &std::free);
        if (!tree || tree->parent == tree->root) break;
        frame = tree->parent;
    }
    XReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr),
        &std::free);
    if (!geometry) return {};
    return {geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
            geometry->height + 2 * geometry->border_width};
}

// The screen's available area in its pixels, which are Qt's logical ones times the scale.
QRect AvailablePixels(const QWidget& window) {
    const QRect area = window.screen()->availableGeometry();
    const qreal scale = window.devicePixelRatioF();
    return {qRound(area.x() * scale), qRound(area.y() * scale), qRound(area.width() * scale),
            qRound(area.height() * scale)};
}

// The window is framed, and the frame lies inside the available area.
void ExpectFramedOnTheScreen(const QWidget& window) {
    const QRect inside(window.mapToGlobal(QPoint(0, 0)) * window.devicePixelRatioF(),
                       window.size() * window.devicePixelRatioF());
    QRect frame;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            frame = FrameOnScreen(window);
            return frame.contains(inside) && frame != inside;
        },
        10000))
        << "no frame around " << Describe(inside) << ": " << Describe(frame);
    EXPECT_TRUE(AvailablePixels(window).contains(frame))
        << Describe(frame) << " outside " << Describe(AvailablePixels(window));
}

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
    auto window = OpenFramedWindow();
    ExpectFramedOnTheScreen(*window);
    // Only the height is short: the width the design gives stays.
    EXPECT_EQ(window->width(), 633);
    // The log keeps some lines below the panel.
    EXPECT_GE(Child<QWidget>(*window, "lbResult")->height(), 100);
}

TEST_F(ScreenFitTest, OptionsDialogFitsTheWorkAreaWithNothingCut) {
    auto window = OpenFramedWindow();
    WhenShown<QDialog> check([&](QDialog& dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ExpectFramedOnTheScreen(dialog);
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
