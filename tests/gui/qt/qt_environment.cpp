#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <memory>

#include "app/main_fm_design.h"
#include "gui/qt/message_boxes.h"

namespace velmora {
namespace {

// The test executable's one QApplication, with no display and the user's configuration folder
// moved to a temporary one, so no test reads or writes the real settings.
class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        config_home_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(config_home_->isValid());
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (platform.isEmpty() || platform == "offscreen") UseLargeOffscreenScreen();
        qputenv("XDG_CONFIG_HOME", config_home_->path().toLocal8Bit());
        app_ = std::make_unique<QApplication>(argc_, argv_);
        QApplication::setApplicationDisplayName(kMainFmCaption);
        // Tests close windows with no event loop running; nothing should try to end one.
        QApplication::setQuitOnLastWindowClosed(false);
        // A box that a test did not answer must not wait for a user who is not there.
        MessageBoxes::SetDefaultAnswer(QMessageBox::Cancel);
    }

    void TearDown() override {
        app_.reset();
        config_home_.reset();
    }

  private:
    // The offscreen screen is 800 × 800 unless told otherwise, too narrow for the window's
    // designed place with a frame, which would then be fitted to it. The tests of the design
    // get a screen like a desktop's; fitting to small screens is tested on a real desktop.
    void UseLargeOffscreenScreen() const {
        const QString file = config_home_->filePath(QStringLiteral("offscreen.json"));
        QFile config(file);
        ASSERT_TRUE(config.open(QIODevice::WriteOnly)) << config.errorString().toStdString();
        config.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1280,
                         "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        config.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file.toLocal8Bit());
    }

    char name_[16] = "velmora-qt-test";
    char* argv_[2] = {name_, nullptr};
    int argc_ = 1;
    std::unique_ptr<QTemporaryDir> config_home_;
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
}  // namespace velmora
