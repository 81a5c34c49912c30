#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

namespace velmora {
namespace {

// The settings tests need no application object: the store links Qt Core alone. The user's
// configuration folder is moved to a temporary one, so no test touches the real settings.
class SettingsEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        config_home_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(config_home_->isValid());
        qputenv("XDG_CONFIG_HOME", config_home_->path().toLocal8Bit());
    }
    void TearDown() override { config_home_.reset(); }

  private:
    std::unique_ptr<QTemporaryDir> config_home_;
};

[[maybe_unused]] ::testing::Environment* const kSettingsEnvironment =
    ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);

}  // namespace
}  // namespace velmora
