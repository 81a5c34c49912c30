// The window in a Wayland session with no X server (run by wayland_session.sh): the program
// finds the Wayland display by itself and shows its window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "gui/qt/t_main_fm.h"
#include "settings/qsettings/qsettings_store.h"
#include "support/temp_tree.h"

namespace velmora {
namespace {

TEST(WaylandSession, WindowOpensOnTheWaylandDisplay) {
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("DISPLAY"));
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"));
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        << "run through wayland_session.sh";
    testing::TempTree tree;
    char name[] = "velmora-wayland-test";
    char* argv[] = {name, nullptr};
    int argc = 1;
    QApplication app(argc, argv);
    EXPECT_EQ(QGuiApplication::platformName(), "wayland");

    auto window = std::make_unique<TMainFM>(
        std::make_unique<QSettingsStore>(QString::fromStdString(tree.Path("config/Velmora.ini"))));
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->SetFieldText(Field::kPath, "/srv/shop");
    EXPECT_TRUE(window->close());
    window.reset();
    EXPECT_TRUE(tree.ReadFile("config/Velmora.ini").value_or("").find("/srv/shop") !=
                std::string::npos);
}

}  // namespace
}  // namespace velmora
