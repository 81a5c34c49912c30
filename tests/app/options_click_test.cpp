#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/main_form_logic.h"
#include "logic_fixture.h"
#include "settings/profile_layout.h"
#include "support/temp_tree.h"
#include "text/text.h"
#include "texts/window.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The defaults with one change.
template <typename Value>
ProfileOptions OptionsWith(Value ProfileOptions::*member, Value value) {
    ProfileOptions options;
    options.*member = value;
    return options;
}

// A window shown over a store that holds the profile "shop" of a small real site.
class OptionsClickTest : public MainFormLogicTest {
  protected:
    void SetUp() override {
        site_.WriteFile("index.htm");
        site_.WriteFile("page100.htm");
        stored_ = {site_.root(), "htm", "https://shop.example", "list.txt"};
        PutProfile("Part\\shop", stored_);
        PutMainForm({"shop"}, 0);
    }

    void Show() {
        logic_.FormShow();
        store_.ClearCalls();
    }

    TempTree site_;
    ProfileFields stored_;
};

TEST_F(OptionsClickTest, WithoutAProfileTheErrorLineAndNoDialog) {
    store_.Put("MainForm", {});
    Show();
    ASSERT_EQ(view_.PartIndex(), -1);
    view_.options_answers.push_back(OptionsWith(&ProfileOptions::sort, true));
    logic_.btOptionsClick();
    // No profile saved: the first start's hint, then the error line.
    EXPECT_THAT(view_.log, ElementsAre(InformationLine(texts::kFirstStartHint),
                                       ErrorLine(texts::kNoPartChosen)));
    EXPECT_THAT(view_.options_shown, IsEmpty());
    EXPECT_THAT(StoreWrites(), IsEmpty());
    // A name typed but not chosen is no profile either.
    view_.SetPartText("new");
    logic_.btOptionsClick();
    EXPECT_THAT(view_.options_shown, IsEmpty());
    EXPECT_EQ(view_.log.size(), 3u);
}

// Stored at once, where velmora-list reads them, and only the options: what the user typed into
// the fields meanwhile stays unsaved.
TEST_F(OptionsClickTest, ChosenOptionsAreStoredAtOnceBesideTheStoredFields) {
    Show();
    view_.SetFieldText(Field::kExt, "html");
    ProfileOptions chosen;
    chosen.sort = true;
    chosen.exclusions = "";
    view_.options_answers.push_back(chosen);
    logic_.btOptionsClick();
    EXPECT_THAT(view_.options_shown, ElementsAre(ProfileOptions()));
    EXPECT_THAT(StoreWrites(), ElementsAre("replace Part\\shop"));
    EXPECT_EQ(StoredFields("Part\\shop"), stored_);
    EXPECT_EQ(store_.Value("Part\\shop", kOptionSortName), SettingValue(1LL));
    EXPECT_EQ(store_.Value("Part\\shop", kOptionExclusionsName), SettingValue(std::string()));

    // The next window shows them; so does this one.
    logic_.btOptionsClick();
    FakeMainView other_view;
    MainFormLogic other(other_view, store_);
    other.FormShow();
    other.btOptionsClick();
    EXPECT_THAT(view_.options_shown, ElementsAre(ProfileOptions(), chosen));
    EXPECT_THAT(other_view.options_shown, ElementsAre(chosen));
}

// Settings that have become unreadable would read as an empty section: writing the options
// there would drop the stored fields.
TEST_F(OptionsClickTest, UnreadableSettingsAreNamedAndNothingIsWritten) {
    Show();
    store_.SetReadProblem(
        "не удалось прочитать файл настроек «/cfg/Velmora.ini»: Permission denied");
    view_.options_answers.push_back(OptionsWith(&ProfileOptions::sort, true));
    logic_.btOptionsClick();
    EXPECT_THAT(
        view_.log,
        ElementsAre(ErrorLine(FillTemplate(
            texts::kSettingsUnread, {"не удалось прочитать файл настроек «/cfg/Velmora.ini»: "
                                     "Permission denied"}))));
    EXPECT_THAT(view_.options_shown, IsEmpty());
    EXPECT_THAT(StoreWrites(), IsEmpty());
}

TEST_F(OptionsClickTest, CancelStoresNothing) {
    Show();
    view_.options_answers.push_back(std::nullopt);
    logic_.btOptionsClick();
    EXPECT_EQ(view_.options_shown.size(), 1u);
    EXPECT_THAT(StoreWrites(), IsEmpty());
    logic_.FormClose();
    EXPECT_EQ(store_.Value("Part\\shop", kOptionSortName), SettingValue(0LL));
}

// Each profile shows its own options: one stored before options existed shows the defaults.
TEST_F(OptionsClickTest, EachProfileShowsItsOwnOptions) {
    PutProfile("Part\\old", stored_);
    PutMainForm({"shop", "old"}, 0);
    SettingsSection shop = FieldSection(stored_);
    shop.emplace_back(kOptionSplitName, 1LL);
    store_.Put("Part\\shop", shop);
    Show();
    logic_.btOptionsClick();
    view_.SetPartIndex(1);
    logic_.cbPartChange();
    logic_.btOptionsClick();
    EXPECT_THAT(view_.options_shown,
                ElementsAre(OptionsWith(&ProfileOptions::split, true), ProfileOptions()));
}

// «Создать» runs the profile's options: with the exclusion list emptied, page100.htm is listed.
TEST_F(OptionsClickTest, TheRunTakesTheStoredOptions) {
    Show();
    ProfileOptions chosen = OptionsWith(&ProfileOptions::sort, true);
    chosen.exclusions = "";
    view_.options_answers.push_back(chosen);
    logic_.btOptionsClick();
    logic_.btRunClick();
    FinishRun();
    EXPECT_EQ(site_.ReadFile("list.txt"),
              "https://shop.example/index.htm\r\nhttps://shop.example/page100.htm\r\n");
}

// A stored value the window cannot read: the dialog shows the default, the run warns in the
// log and takes the default; the value stays stored until options are chosen.
TEST_F(OptionsClickTest, UnreadableStoredValuesWarnInTheLogAndShowTheDefault) {
    SettingsSection shop = FieldSection(stored_);
    shop.emplace_back(kOptionSortName, std::string("7"));
    shop.emplace_back(kOptionLastmodName, std::string("ctime"));
    store_.Put("Part\\shop", shop);
    Show();
    logic_.btOptionsClick();
    EXPECT_THAT(view_.options_shown, ElementsAre(ProfileOptions()));
    logic_.btRunClick();
    FinishRun();
    ASSERT_GE(view_.log.size(), 3u);
    EXPECT_EQ(view_.log[0],
              WarningLine("Предупреждение: значение «7» параметра профиля Options.Sort не "
                          "прочитано, взято значение по умолчанию."));
    EXPECT_EQ(view_.log[1],
              WarningLine("Предупреждение: значение «ctime» параметра профиля Options.Lastmod "
                          "не прочитано, взято значение по умолчанию."));
    EXPECT_EQ(view_.log[2], InformationLine("..."));
    EXPECT_EQ(store_.Value("Part\\shop", kOptionSortName), SettingValue(std::string("7")));
    view_.options_answers.push_back(ProfileOptions());
    logic_.btOptionsClick();
    EXPECT_EQ(store_.Value("Part\\shop", kOptionSortName), SettingValue(0LL));
    EXPECT_EQ(store_.Value("Part\\shop", kOptionLastmodName), SettingValue(std::string("mtime")));
}

}  // namespace
}  // namespace velmora::testing
