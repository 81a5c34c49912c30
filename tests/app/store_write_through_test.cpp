/*
 * Checks that what the window saves is in the settings file at once. The logic writes through one
 * QSettingsStore, and each check reads the same INI file through a second one, so a profile kept
 * only in the first store's memory would be missed. The steps are one session and build on each
 * other: a run saves "shop", a save adds "blog", two deletions leave nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "app/main_form_logic.h"
#include "app/support/fake_main_view.h"
#include "settings/qsettings/qsettings_store.h"
#include "settings/saved_profiles.h"
#include "support/temp_tree.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The window's INI file, and velmora-list's own reading of it while the window stays open.
class StoreWriteThroughTest : public ::testing::Test {
  protected:
    QString IniFile() const { return QString::fromStdString(tree_.Path("config/Velmora.ini")); }
    // Opens a new store for each call, so that nothing read earlier can answer in place of the
    // file.
    std::vector<SavedProfile> SeenByAnotherProgram() const {
        QSettingsStore other(IniFile());
        return ReadSavedProfiles(other);
    }

    // The order of members matters: store_ takes its path from tree_, and logic_ is given view_
    // and store_.
    TempTree tree_;
    FakeMainView view_;
    QSettingsStore store_{IniFile()};
    MainFormLogic logic_{view_, store_};
};

TEST_F(StoreWriteThroughTest, ProfilesRunSavedAndDeletedAreSeenAtOnceThroughAnotherStore) {
    tree_.WriteFile("site/index.htm");
    tree_.WriteFile("blog/index.htm");
    logic_.FormShow();
    view_.SetPartText("shop");
    view_.SetFieldText(Field::kPath, tree_.Path("site/"));
    view_.SetFieldText(Field::kSite, "https://shop.example");
    logic_.btRunClick();
    ASSERT_TRUE(view_.RunPostedUntil([this] { return !logic_.Running(); }));
    std::vector<SavedProfile> seen = SeenByAnotherProgram();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].name, "shop");
    EXPECT_EQ(seen[0].fields.folder, tree_.Path("site/"));
    EXPECT_EQ(seen[0].fields.site_url, "https://shop.example");

    view_.SetFieldText(Field::kPath, tree_.Path("blog/"));
    // The selected piece of the path gives the saved profile its name.
    view_.selected_path_text = "blog";
    logic_.btSaveClick();
    seen = SeenByAnotherProgram();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].name, "blog");
    EXPECT_EQ(seen[1].fields.folder, tree_.Path("blog/"));

    // One answer for each deletion; with none queued the fake answers Cancel.
    view_.confirm_answers = {true, true};
    logic_.btDeleteClick();  // "blog", selected by its save
    logic_.btDeleteClick();  // then "shop", the first
    EXPECT_THAT(SeenByAnotherProgram(), IsEmpty());
}

}  // namespace
}  // namespace velmora::testing
