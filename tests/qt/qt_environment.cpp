#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <memory>

#include "qt/app_identity.h"
#include "qt/message_boxes.h"

namespace velmora {
namespace {

// The test executable's one QApplication, with no display and the user's configuration folder
// moved to a temporary one, so no test reads or writes the real settings.
class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        config_home_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(config_home_->isValid());
        qputenv("XDG_CONFIG_HOME", config_home_->path().toLocal8Bit());
        app_ = std::make_unique<QApplication>(argc_, argv_);
        QApplication::setApplicationDisplayName(kApplicationTitle);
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
