#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "window_fixture.h"

namespace velmora::testing {

// Windows on a real X desktop with a window manager (run by desktop_session.sh).
class DesktopTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (QGuiApplication::platformName() != "xcb") {
            GTEST_SKIP() << "needs an X desktop; run through desktop_session.sh";
        }
    }

    // Waits until `done` holds, letting the window manager and the window talk meanwhile.
    static bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

    // A shown window, framed by the window manager and active, with the events that follow
    // framing handled.
    std::unique_ptr<TMainFM> OpenFramedWindow() const {
        std::unique_ptr<TMainFM> window = OpenWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(WaitFor([&] { return window->frameGeometry() != window->geometry(); }))
            << "the window manager put no frame around the window";
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::qWait(100);
        return window;
    }

    static void CloseWindow(std::unique_ptr<TMainFM> window) {
        EXPECT_TRUE(window->close());
        window.reset();
        QTest::qWait(50);
    }

    static QRect AvailableArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

// Acts on the next modal dialog of type `Dialog` the program shows, once, from the event loop
// that shows it: `act` gets the dialog. A dialog that `act` leaves open is rejected 10 s after
// `act` returned, so a fault fails the test instead of hanging it.
template <typename Dialog>
class WhenShown {
  public:
    explicit WhenShown(std::function<void(Dialog&)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start(20);
    }

    bool seen() const { return seen_; }

  private:
    void Look() {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        if (!seen_) {
            seen_ = true;
            // `act` may wait for the window manager, and events (this timer's too) run meanwhile.
            timer_.stop();
            act_(*dialog);
            since_act_.start();
            timer_.start(20);
            return;
        }
        if (since_act_.hasExpired(10000)) dialog->reject();
    }

    std::function<void(Dialog&)> act_;
    QTimer timer_;
    QElapsedTimer since_act_;
    bool seen_ = false;
};

}  // namespace velmora::testing
