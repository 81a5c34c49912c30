// The window on a real X desktop with a window manager (run by desktop_session.sh): frames,
// placement, focus and selection, which the offscreen platform cannot show.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/form_storages.h"
#include "desktop_fixture.h"
#include "window_fixture.h"

namespace velmora {
namespace {

using testing::Describe;
using testing::DesktopTest;

// Asks the window manager to maximize `window`, as a double click on its title bar does: the
// state changes on the manager's side and the window only hears of it afterwards.
void MaximizeThroughTheWindowManager(const QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* connection = x11->connection();
    auto atom = [connection](const char* name) {
        const xcb_intern_atom_cookie_t cookie =
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.windowHandle()->winId());
    message.type = atom("_NET_WM_STATE");
    message.data.data32[0] = 1;  // add
    message.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 1;  // from an application
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

// Waits for the next modal message box the program shows, notes what it shows and presses Escape
// on it, as a user dismisses a box. A box that Escape does not close is closed after a while,
// so a fault fails the test instead of hanging it.
class BoxDismisser {
  public:
    struct Seen {
        QString caption;
        std::map<QMessageBox::StandardButton, QString> buttons;
        bool closed_by_escape = false;
    };

    BoxDismisser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start(20);
    }

    const std::vector<Seen>& seen() const { return seen_; }

  private:
    void Look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            if (!seen_.empty() && pressed_ != nullptr) seen_.back().closed_by_escape = true;
            pressed_ = nullptr;
            return;
        }
        if (box == pressed_) {
            if (++waited_ > 100) {
                pressed_ = nullptr;  // closed, but not by Escape
                box->reject();
            }
            return;
        }
        Seen seen{box->windowTitle(), {}, false};
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons[box->standardButton(button)] = button->text();
        }
        seen_.push_back(seen);
        pressed_ = box;
        waited_ = 0;
        QTest::keyClick(box, Qt::Key_Escape);
    }

    QTimer timer_;
    std::vector<Seen> seen_;
    QMessageBox* pressed_ = nullptr;
    int waited_ = 0;
};

TEST_F(DesktopTest, PlacementHoldsOverThreeRestarts) {
    QRect frame_at_close;
    QRect client_at_close;
    {
        auto window = OpenFramedWindow();
        window->move(300, 150);
        window->resize(700, 560);
        ASSERT_TRUE(WaitFor([&] { return window->pos() == QPoint(300, 150); }))
            << Describe(window->frameGeometry());
        ASSERT_TRUE(WaitFor([&] { return window->size() == QSize(700, 560); }));
        frame_at_close = window->frameGeometry();
        client_at_close = window->geometry();
        CloseWindow(std::move(window));
    }
    for (int restart = 1; restart <= 3; ++restart) {
        auto window = OpenFramedWindow();
        EXPECT_EQ(Describe(window->frameGeometry()), Describe(frame_at_close))
            << "restart " << restart;
        EXPECT_EQ(Describe(window->geometry()), Describe(client_at_close)) << "restart " << restart;
        CloseWindow(std::move(window));
    }
}

TEST_F(DesktopTest, MaximizedWindowRestartsMaximizedAndRestoresToItsNormalBounds) {
    QRect normal_frame;
    {
        auto window = OpenFramedWindow();
        window->move(260, 120);
        window->resize(680, 590);
        ASSERT_TRUE(WaitFor([&] { return window->pos() == QPoint(260, 120); }));
        normal_frame = window->frameGeometry();
        window->showMaximized();
        ASSERT_TRUE(WaitFor([&] { return window->isMaximized(); }));
        QTest::qWait(100);
        CloseWindow(std::move(window));
    }
    for (int restart = 1; restart <= 3; ++restart) {
        auto window = OpenFramedWindow();
        EXPECT_TRUE(WaitFor([&] { return window->isMaximized(); })) << "restart " << restart;
        EXPECT_GT(window->width(), 900) << "restart " << restart;
        if (restart == 3) {
            window->showNormal();
            EXPECT_TRUE(WaitFor([&] { return window->frameGeometry() == normal_frame; }))
                << Describe(window->frameGeometry()) << " instead of " << Describe(normal_frame);
        }
        CloseWindow(std::move(window));
    }
}

TEST_F(DesktopTest, MaximizedByTheWindowManagerTheWindowKeepsItsNormalBounds) {
    QRect normal_frame;
    {
        auto window = OpenFramedWindow();
        window->move(240, 110);
        window->resize(690, 570);
        ASSERT_TRUE(WaitFor([&] { return window->pos() == QPoint(240, 110); }));
        normal_frame = window->frameGeometry();
        MaximizeThroughTheWindowManager(*window);
        ASSERT_TRUE(WaitFor([&] { return window->isMaximized(); }));
        QTest::qWait(200);
        const WindowBounds kept = window->Bounds();
        EXPECT_EQ(Describe({kept.left, kept.top, kept.width, kept.height}), Describe(normal_frame));
        CloseWindow(std::move(window));
    }
    auto window = OpenFramedWindow();
    EXPECT_TRUE(WaitFor([&] { return window->isMaximized(); }));
    window->showNormal();
    EXPECT_TRUE(WaitFor([&] { return window->frameGeometry() == normal_frame; }))
        << Describe(window->frameGeometry()) << " instead of " << Describe(normal_frame);
}

TEST_F(DesktopTest, StoredOuterSizeGivesAFrameOfThatSize) {
    // Stored with the marker, the size is the frame's, which the window manager tells only
    // after the window is shown.
    const QRect stored(300, 150, 720, 600);
    Store().ReplaceSection("MainForm", {{"<P>.Left", 300LL},
                                        {"<P>.Top", 150LL},
                                        {"<P>.Width", 720LL},
                                        {"<P>.Height", 600LL},
                                        {kFrameIncludedName, 1LL}});
    for (int restart = 0; restart <= 2; ++restart) {
        auto window = OpenFramedWindow();
        EXPECT_TRUE(WaitFor([&] { return window->frameGeometry() == stored; }))
            << Describe(window->frameGeometry()) << " at restart " << restart;
        const WindowBounds bounds = window->Bounds();
        EXPECT_EQ(Describe({bounds.left, bounds.top, bounds.width, bounds.height}),
                  Describe(stored))
            << "restart " << restart;
        CloseWindow(std::move(window));
    }
}

TEST_F(DesktopTest, SettingsWithoutTheMarkerGiveTheClientAreaTheyGaveBefore) {
    Store().ReplaceSection(
        "MainForm",
        {{"<P>.Left", 300LL}, {"<P>.Top", 150LL}, {"<P>.Width", 700LL}, {"<P>.Height", 560LL}});
    QRect frame_at_close;
    {
        auto window = OpenFramedWindow();
        EXPECT_EQ(window->pos(), QPoint(300, 150));
        EXPECT_EQ(window->size(), QSize(700, 560));
        frame_at_close = window->frameGeometry();
        CloseWindow(std::move(window));
    }
    // Saved again as the frame's size, it gives the same window.
    auto window = OpenFramedWindow();
    EXPECT_TRUE(WaitFor([&] { return window->frameGeometry() == frame_at_close; }))
        << Describe(window->frameGeometry()) << " instead of " << Describe(frame_at_close);
    EXPECT_EQ(window->size(), QSize(700, 560));
}

TEST_F(DesktopTest, StoredBoundsAreKeptOnTheAvailableScreenArea) {
    struct Case {
        const char* what;
        long long left, top, width, height;
    };
    const std::vector<Case> cases = {
        {"huge size", 100, 100, 40000, 40000},
        {"largest int size", 100, 100, 2147483647, 2147483647},
        {"far right and below", 9000, 7000, 640, 480},
        {"far left and above", -5000, -3000, 640, 480},
        {"largest int place", 2147483647, 2147483647, 640, 480},
        {"smallest int place", -2147483648LL, -2147483648LL, 640, 480},
    };
    const QRect area = AvailableArea();
    for (const Case& c : cases) {
        Store().ReplaceSection("MainForm", {{"<P>.Left", c.left},
                                            {"<P>.Top", c.top},
                                            {"<P>.Width", c.width},
                                            {"<P>.Height", c.height}});
        auto window = OpenFramedWindow();
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << c.what << ": " << Describe(window->frameGeometry()) << " outside " << Describe(area);
        CloseWindow(std::move(window));
        // What was saved back is the window that was shown, not the stored size.
        auto reopened = OpenFramedWindow();
        EXPECT_TRUE(area.contains(reopened->frameGeometry())) << c.what << " after a restart";
        CloseWindow(std::move(reopened));
    }
}

TEST_F(DesktopTest, SaveNamesTheProfileAfterTheSelectionLeftInTheFolderField) {
    auto window = OpenFramedWindow();
    auto* path = Child<QLineEdit>(*window, "edPath");
    QTest::mouseClick(path, Qt::LeftButton);
    QTest::keyClicks(path, "/srv/My.Site");
    QTest::keyClick(path, Qt::Key_End);
    for (int i = 0; i < 7; ++i) QTest::keyClick(path, Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(path->selectedText(), "My.Site");

    QTest::mouseClick(Child<QPushButton>(*window, "btSave"), Qt::LeftButton);
    EXPECT_EQ(window->PartItems(), std::vector<std::string>{"my-site"});

    // Leaving the field with nothing selected makes the whole folder count again.
    QTest::mouseClick(path, Qt::LeftButton);
    QTest::keyClick(path, Qt::Key_End);
    QTest::keyClick(Child<QLineEdit>(*window, "edSite"), Qt::Key_A);
    QTest::mouseClick(Child<QPushButton>(*window, "btSave"), Qt::LeftButton);
    EXPECT_EQ(window->PartItems(), (std::vector<std::string>{"my-site", "-srv-my-site"}));
}

TEST_F(DesktopTest, FocusStartsOnTheFirstControlOfTheTabOrder) {
    auto window = OpenFramedWindow();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "btRun");
}

// A screen too small for the designed window: CMake runs these with
// `desktop_session.sh --screen 800x600`, and the other desktop tests on a large screen.
class SmallScreenTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped()) return;
        const auto window = NewWindow();  // not shown, so still at its designed place
        const QRect designed_frame(window->pos(), window->size() + QSize(16, 40));
        if (AvailableArea().contains(designed_frame)) {
            GTEST_SKIP() << "the screen holds the designed window; use --screen 800x600";
        }
    }
};

TEST_F(SmallScreenTest, FirstStartPutsTheDesignedWindowOnTheScreen) {
    const QRect area = AvailableArea();
    QRect first_frame;
    {
        auto window = OpenFramedWindow();
        first_frame = window->frameGeometry();
        EXPECT_TRUE(area.contains(first_frame))
            << Describe(first_frame) << " outside " << Describe(area);
        // Only what does not fit is cut: an 800 px wide screen holds the designed width.
        EXPECT_EQ(window->width(), 633);
        CloseWindow(std::move(window));
    }
    // The fitted place was saved, and the next start keeps it as it is.
    auto window = OpenFramedWindow();
    EXPECT_EQ(Describe(window->frameGeometry()), Describe(first_frame));
}

// Boxes are shown to the user here, not answered in advance.
class ShownBoxTest : public DesktopTest {
  protected:
    using Buttons = std::map<QMessageBox::StandardButton, QString>;

    void SetUp() override {
        DesktopTest::SetUp();
        MessageBoxes::SetDefaultAnswer(QMessageBox::NoButton);
    }
    void TearDown() override {
        MessageBoxes::SetDefaultAnswer(QMessageBox::Cancel);
        EXPECT_TRUE(MessageBoxes::TakeAnswered().empty()) << "a box was answered without showing";
        DesktopTest::TearDown();
    }

    const QString ok_ = QStringLiteral("\u041E\u041A");  // Cyrillic, not the Latin "OK"
    const QString cancel_ = QStringLiteral("Отмена");
};

TEST_F(ShownBoxTest, ConfirmationShowsRussianButtonsAndEscapeCancels) {
    auto window = OpenFramedWindow();
    window->SetFieldText(Field::kPath, "/srv/shop");
    QTest::mouseClick(Child<QPushButton>(*window, "btSave"), Qt::LeftButton);
    ASSERT_EQ(window->PartItems(), std::vector<std::string>{"-srv-shop"});

    BoxDismisser dismisser;
    QTest::mouseClick(Child<QPushButton>(*window, "btDelete"), Qt::LeftButton);
    ASSERT_EQ(dismisser.seen().size(), 1u);
    EXPECT_EQ(dismisser.seen()[0].caption, "Предупреждение");
    EXPECT_EQ(dismisser.seen()[0].buttons,
              (Buttons{{QMessageBox::Ok, ok_}, {QMessageBox::Cancel, cancel_}}));
    EXPECT_TRUE(WaitFor([&] { return dismisser.seen()[0].closed_by_escape; }));
    EXPECT_EQ(window->PartItems(), std::vector<std::string>{"-srv-shop"}) << "Escape deleted";
}

TEST_F(ShownBoxTest, ErrorBoxShowsARussianOkAndEscapeClosesIt) {
    auto window = OpenFramedWindow();
    tree_.MakeDir("config/Velmora.ini");  // read at the start, now they cannot be written
    BoxDismisser dismisser;
    CloseWindow(std::move(window));
    ASSERT_EQ(dismisser.seen().size(), 1u);
    EXPECT_EQ(dismisser.seen()[0].caption, "Norvane");
    EXPECT_EQ(dismisser.seen()[0].buttons, (Buttons{{QMessageBox::Ok, ok_}}));
    EXPECT_TRUE(WaitFor([&] { return dismisser.seen()[0].closed_by_escape; }));
}

TEST_F(DesktopTest, DeletedProfileStaysDeletedAfterARestart) {
    {
        auto window = OpenFramedWindow();
        window->SetFieldText(Field::kPath, "/srv/shop");
        QTest::mouseClick(Child<QPushButton>(*window, "btSave"), Qt::LeftButton);
        // Edited after the save, so a storage still pointing at the profile would save it.
        QTest::keyClicks(Child<QLineEdit>(*window, "edSite"), "https://shop.example");
        MessageBoxes::SetNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(Child<QPushButton>(*window, "btDelete"), Qt::LeftButton);
        ASSERT_TRUE(window->PartItems().empty());
        CloseWindow(std::move(window));
    }
    EXPECT_TRUE(Store().ReadSection("Part\\-srv-shop").empty());
    auto window = OpenFramedWindow();
    QTest::keyClicks(Child<QComboBox>(*window, "cbPart")->lineEdit(), "-srv-shop");
    QTest::mouseClick(Child<QPushButton>(*window, "btRun"), Qt::LeftButton);
    EXPECT_NE(window->FieldText(Field::kSite), "https://shop.example");
}

}  // namespace
}  // namespace velmora
