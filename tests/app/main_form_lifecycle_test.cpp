#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_form_logic.h"
#include "logic_fixture.h"
#include "version/version_info.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using MainFormLifecycleTest = MainFormLogicTest;

TEST_F(MainFormLifecycleTest, CreateAddsTheVersionLineFirst) {
    logic_.FormCreate();
    ASSERT_THAT(view_.log, ElementsAre(InformationLine(MakeVersionLine("Версия "))));
    EXPECT_TRUE(view_.log[0].text.starts_with("Версия "));
}

TEST_F(MainFormLifecycleTest, FirstStartShowsDefaultsAndAnEmptyList) {
    logic_.FormShow();
    EXPECT_EQ(ShownFields(), (ProfileFields{"", "htm", "", "sitemap.txt"}));
    EXPECT_THAT(view_.part_items, IsEmpty());
    EXPECT_EQ(view_.part_index, -1);
    EXPECT_EQ(view_.set_bounds_calls, 0);  // the window stays at its designed place
    EXPECT_THAT(store_.Calls(), ElementsAre("read Part", "read MainForm"));
}

TEST_F(MainFormLifecycleTest, ShowSelectsFirstProfileAndLoadsItsFields) {
    PutProfile("Part", {"/srv/unnamed", "htm", "", ""});
    PutProfile("Part\\A", {"/srv/a", "php", "https://a.example", "a.txt"});
    PutProfile("Part\\B", {"/srv/b", "htm", "https://b.example", "b.txt"});
    PutMainForm({"A", "B"}, 1);  // B was selected at the last close
    logic_.FormShow();
    EXPECT_EQ(view_.part_index, 0);
    EXPECT_EQ(view_.part_text, "A");
    EXPECT_EQ(ShownFields(), (ProfileFields{"/srv/a", "php", "https://a.example", "a.txt"}));
    EXPECT_THAT(store_.Calls(), ElementsAre("read Part", "read MainForm", "read Part\\A"));
}

TEST_F(MainFormLifecycleTest, StoredEmptyExtensionAndFileNameComeBackAsDefaults) {
    PutProfile("Part\\A", {"/srv/a", "", "https://a.example", ""});
    PutMainForm({"A"}, 0);
    logic_.FormShow();
    EXPECT_EQ(ShownFields(), (ProfileFields{"/srv/a", "htm", "https://a.example", "sitemap.txt"}));
}

TEST_F(MainFormLifecycleTest, ShowRestoresBoundsAndSkipsUnusableValues) {
    view_.bounds = {201, 185, 645, 620, WindowState::kNormal};
    store_.Put("MainForm", {{"<P>.Height", 500LL},
                            {"<P>.Left", 10LL},
                            {"<P>.Top", std::string("20px")},  // not a number: skipped
                            {"<P>.Width", 4'000'000'000LL},    // beyond int: skipped
                            {"<P>.WindowState", 5LL}});        // no such state: skipped
    logic_.FormShow();
    EXPECT_EQ(view_.bounds.left, 10);
    EXPECT_EQ(view_.bounds.top, 185);
    EXPECT_EQ(view_.bounds.width, 645);
    EXPECT_EQ(view_.bounds.height, 500);
    EXPECT_EQ(view_.bounds.state, WindowState::kNormal);
}

TEST_F(MainFormLifecycleTest, CloseSavesWindowStorageThenFieldStorage) {
    PutProfile("Part\\A", {"/srv/a", "htm", "", ""});
    PutMainForm({"A", "B"}, 0);
    logic_.FormShow();
    store_.ClearCalls();
    logic_.FormClose();
    logic_.FormDestroy();
    EXPECT_THAT(store_.Calls(), ElementsAre("replace MainForm", "replace Part\\A"));
    EXPECT_EQ(store_.Value("MainForm", "pnTop.cbPart.<P>.Items"),
              SettingValue(std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(store_.Value("MainForm", "pnTop.cbPart.<P>.ItemIndex"), SettingValue(0LL));
}

TEST_F(MainFormLifecycleTest, DestroyWithoutCloseSavesFieldStorageFirst) {
    PutMainForm({"A"}, 0);
    logic_.FormShow();
    store_.ClearCalls();
    logic_.FormDestroy();
    EXPECT_THAT(store_.Calls(), ElementsAre("replace Part\\A", "replace MainForm"));
}

// Settings that cannot be read are said in the log, not shown as a first start, and closing
// never saves that first start over them.
TEST_F(MainFormLifecycleTest, UnreadableSettingsAreNamedAndNeverOverwrittenAtClose) {
    PutMainForm({"A"}, 0);
    store_.SetReadProblem("не удалось прочитать файл настроек «/cfg/Velmora.ini»: файл повреждён");
    logic_.FormShow();
    EXPECT_THAT(view_.log,
                ElementsAre(ErrorLine("Ошибка: не удалось прочитать файл настроек "
                                      "«/cfg/Velmora.ini»: файл повреждён. Сохранённые части не "
                                      "загружены, файл настроек оставлен как есть.")));
    EXPECT_EQ(ShownFields(), (ProfileFields{"", "htm", "", "sitemap.txt"}));
    EXPECT_THAT(view_.part_items, IsEmpty());
    logic_.FormClose();
    logic_.FormDestroy();
    EXPECT_THAT(store_.Calls(), IsEmpty());
    EXPECT_THAT(view_.error_reports, IsEmpty());
}

TEST_F(MainFormLifecycleTest, NothingIsSavedBeforeTheWindowWasShown) {
    logic_.FormClose();
    logic_.FormDestroy();
    EXPECT_THAT(store_.Calls(), IsEmpty());
}

TEST_F(MainFormLifecycleTest, FieldsTypedOnFirstStartGoToPartSection) {
    logic_.FormShow();
    view_.SetFieldText(Field::kPath, "/srv/typed");
    logic_.FormClose();
    EXPECT_EQ(StoredFields("Part").path, "/srv/typed");
}

TEST_F(MainFormLifecycleTest, EditsAfterAProfileChangeAreKeptAtClose) {
    PutProfile("Part\\A", {"/srv/a", "htm", "", ""});
    PutProfile("Part\\B", {"/srv/b", "htm", "", ""});
    PutMainForm({"A", "B"}, 0);
    logic_.FormShow();
    view_.SetPartIndex(1);  // the user picks B
    logic_.cbPartChange();
    EXPECT_EQ(view_.FieldText(Field::kPath), "/srv/b");
    view_.SetFieldText(Field::kPath, "/srv/b2");
    logic_.FormClose();
    EXPECT_EQ(StoredFields("Part\\B").path, "/srv/b2");
    EXPECT_EQ(StoredFields("Part\\A").path, "/srv/a");
}

TEST_F(MainFormLifecycleTest, EditsAfterARunAreDroppedAtClose) {
    PutProfile("Part\\A", {"/no/such/folder", "htm", "https://a.example", ""});
    PutMainForm({"A"}, 0);
    logic_.FormShow();
    logic_.btRunClick();
    FinishRun();
    view_.SetFieldText(Field::kPath, "/srv/edited");
    logic_.FormClose();
    logic_.FormDestroy();
    EXPECT_EQ(StoredFields("Part\\A").path, "/no/such/folder");
    EXPECT_TRUE(store_.Has("MainForm"));
}

TEST_F(MainFormLifecycleTest, TypingANewNameLoadsNothing) {
    PutMainForm({"A"}, 0);
    logic_.FormShow();
    store_.ClearCalls();
    view_.SetPartText("A2");  // typing leaves no item selected
    logic_.cbPartChange();
    EXPECT_THAT(store_.Calls(), IsEmpty());
}

TEST_F(MainFormLifecycleTest, SaveFailureAtCloseIsReportedOnceAndTheOtherStorageStillSaves) {
    PutMainForm({"A"}, 0);
    logic_.FormShow();
    store_.FailReplaceOf("MainForm");
    store_.ClearCalls();
    logic_.FormClose();
    logic_.FormDestroy();
    ASSERT_EQ(view_.error_reports.size(), 1u);
    EXPECT_THAT(view_.error_reports[0], ::testing::HasSubstr("MainForm"));
    EXPECT_THAT(view_.error_reports[0],
                ::testing::EndsWith("Не сохранены: положение окна и список частей."));
    EXPECT_THAT(store_.Calls(), ElementsAre("replace MainForm", "replace Part\\A"));
    EXPECT_TRUE(store_.Has("Part\\A"));
}

TEST_F(MainFormLifecycleTest, SaveFailuresAtDestroyAreReportedNotThrown) {
    PutMainForm({"A"}, 0);
    logic_.FormShow();
    store_.FailEveryReplace(true);
    EXPECT_NO_THROW(logic_.FormDestroy());
    ASSERT_EQ(view_.error_reports.size(), 1u);
    EXPECT_THAT(
        view_.error_reports[0],
        ::testing::EndsWith("Не сохранены: значения полей; положение окна и список частей."));
}

TEST_F(MainFormLifecycleTest, CloseWithAnUnwritableStoreShowsOneBoxNamingWhatWasLost) {
    PutMainForm({"A"}, 0);
    logic_.FormShow();
    store_.FailEveryReplace(true);
    logic_.FormClose();
    logic_.FormDestroy();
    ASSERT_EQ(view_.error_reports.size(), 1u);
    const std::string& report = view_.error_reports[0];
    EXPECT_THAT(report, ::testing::HasSubstr("MainForm"));
    EXPECT_THAT(report, ::testing::HasSubstr("Part\\A"));
    EXPECT_THAT(report, ::testing::EndsWith(
                            "Не сохранены: положение окна и список частей; значения полей."));
}

TEST_F(MainFormLifecycleTest, NothingFailsAtCloseAfterARefusedName) {
    const std::string long_name(300, 'x');
    // As the registry does: no key name of 300 characters.
    store_.FailReplaceOf("Part\\" + long_name);
    PutProfile("Part\\A", {"/srv/a", "htm", "", ""});
    PutMainForm({"A"}, 0);
    logic_.FormShow();
    for (const std::string& name : {long_name, std::string("a/b")}) {
        view_.SetPartText(name);
        RunHandler(view_, [this] { logic_.btRunClick(); });
    }
    view_.SetFieldText(Field::kPath, "C:\\" + long_name);
    RunHandler(view_, [this] { logic_.btSaveClick(); });
    ASSERT_EQ(view_.log.size(), 3u);
    store_.ClearCalls();

    logic_.FormClose();
    logic_.FormDestroy();
    EXPECT_THAT(view_.error_reports, IsEmpty());
    EXPECT_THAT(StoreWrites(), ElementsAre("replace MainForm", "replace Part\\A"));
    EXPECT_THAT(view_.part_items, ElementsAre("A"));
}

TEST_F(MainFormLifecycleTest, NameLeftInTheListByAnEarlierVersionIsShownButNeverWritten) {
    struct Case {
        const char* what;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"too long for the registry", std::string(300, 'x')},
        {"nested below shop", "shop\\ru"},
        {"an empty item", ""},
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        FakeMainView view;
        MainFormLogic logic(view, store);
        store.FailReplaceOf("Part\\" + c.name);
        const ProfileFields stored{"/srv/old", "php", "https://old.example", "old.txt"};
        store.Put("Part\\" + c.name, FieldSection(stored));
        store.Put("MainForm",
                  {{"pnTop.cbPart.<P>.Items", std::vector<std::string>{c.name, "shop"}}});
        logic.FormShow();
        EXPECT_EQ(view.part_text, c.name) << c.what;
        EXPECT_EQ(view.FieldText(Field::kSite), "https://old.example") << c.what;
        view.SetFieldText(Field::kSite, "https://edited.example");
        store.ClearCalls();

        logic.FormClose();
        logic.FormDestroy();
        EXPECT_THAT(view.error_reports, IsEmpty()) << c.what;
        EXPECT_THAT(store.Calls(), ElementsAre("replace MainForm")) << c.what;
    }
}

TEST(MainFormRestart, ProfilesFieldsAndBoundsComeBackInANewWindow) {
    MemorySettingsStore store;
    {
        FakeMainView view;
        MainFormLogic logic(view, store);
        logic.FormShow();
        view.bounds = {40, 50, 700, 640, WindowState::kMaximized};
        view.SetFieldText(Field::kPath, "/srv/shop");
        logic.btSaveClick();
        view.SetFieldText(Field::kPath, "/srv/blog");
        view.SetFieldText(Field::kSite, "https://blog.example");
        logic.btSaveClick();
        logic.FormClose();
        logic.FormDestroy();
    }
    FakeMainView view;
    MainFormLogic logic(view, store);
    logic.FormShow();
    EXPECT_THAT(view.part_items, ElementsAre("-srv-shop", "-srv-blog"));
    EXPECT_EQ(view.part_text, "-srv-shop");
    EXPECT_EQ(view.FieldText(Field::kPath), "/srv/shop");
    EXPECT_EQ(view.FieldText(Field::kExt), "htm");
    EXPECT_EQ(view.bounds.left, 40);
    EXPECT_EQ(view.bounds.top, 50);
    EXPECT_EQ(view.bounds.width, 700);
    EXPECT_EQ(view.bounds.height, 640);
    EXPECT_EQ(view.bounds.state, WindowState::kMaximized);
}

}  // namespace
}  // namespace velmora::testing
