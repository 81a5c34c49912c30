/*
 * Drives the save and delete buttons of the main form logic against a fake view and an in-memory
 * settings store. A test fills the path, fields and name box, calls the handler, then compares the
 * list of names, the selection and the section "Part\<name>" with what it expects. Most tests
 * share the fixture's view_, store_ and logic_; the tables that need an empty call log or a new
 * session build their own three objects for each case.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_form_logic.h"
#include "logic_fixture.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using SaveProfileTest = MainFormLogicTest;

// `selected` is the part of `path` marked in the edit, empty for none; `profile` is the name
// expected from the save.
struct SaveNameCase {
    std::string path;
    std::string selected;
    std::string profile;
};

// A selection replaces the whole folder text as the source of the name: with "My.Site" marked the
// name is "my-site", not "d-work-my-site". The section still stores the full path, as the
// comparison with `fields` shows.
TEST_F(SaveProfileTest, NamesProfileAfterFolderOrItsSelectedPart) {
    const SaveNameCase kCases[] = {
        {"/home/me/My.Site", "", "-home-me-my-site"},
        {"D:\\Work\\My.Site", "", "d-work-my-site"},
        {"D:\\Work\\My.Site", "My.Site", "my-site"},
        {" /srv/Shop ", "", " -srv-shop "},  // the whole text, not trimmed
    };
    // The cases share one list, which grows by a name each time. The checks on the last item and
    // last index hold only because the four expected names differ, so a new case needs a name of
    // its own.
    for (const SaveNameCase& c : kCases) {
        const ProfileFields fields{c.path, "html", "https://example.org", "list.txt"};
        ShowFields(fields);
        view_.selected_path_text = c.selected;
        logic_.btSaveClick();
        EXPECT_EQ(view_.part_text, c.profile) << c.path;
        EXPECT_EQ(view_.part_items.back(), c.profile) << c.path;
        EXPECT_EQ(view_.part_index, static_cast<int>(view_.part_items.size()) - 1);
        EXPECT_EQ(StoredFields("Part\\" + c.profile), fields) << c.path;
    }
}

// The path stays the same between the clicks, so both saves arrive at "c-sites-shop"; only the
// site differs, which shows that the second save wrote to the first one's section.
TEST_F(SaveProfileTest, SavingTwiceKeepsOneEntryAndOverwritesIt) {
    ShowFields({"C:\\Sites\\Shop", "htm", "https://a.example", "sitemap.txt"});
    logic_.btSaveClick();
    view_.SetFieldText(Field::kSite, "https://b.example");
    logic_.btSaveClick();
    EXPECT_THAT(view_.part_items, ElementsAre("c-sites-shop"));
    EXPECT_EQ(StoredFields("Part\\c-sites-shop").site, "https://b.example");
}

// The folder gives "c-sites-shop", which matches the second item when case is ignored. The section
// is written under the item's spelling, so list and store agree on one name. The item also keeps
// its place at index 1: saving does not move it to the top as a run does.
TEST_F(SaveProfileTest, NameInListInOtherCaseIsReusedWithItsOwnCase) {
    view_.SetPartItems({"a", "C-Sites-Shop"});
    ShowFields({"C:\\Sites\\Shop", "htm", "https://a.example", "sitemap.txt"});
    logic_.btSaveClick();
    EXPECT_THAT(view_.part_items, ElementsAre("a", "C-Sites-Shop"));
    EXPECT_EQ(view_.part_index, 1);
    EXPECT_THAT(StoreWrites(), ElementsAre("replace Part\\C-Sites-Shop"));
}

// Sixteen names are as many as a run leaves in the list, but a save goes past that: the
// seventeenth name is appended and "p0" to "p15" all stay.
TEST_F(SaveProfileTest, AppendsAtBottomWithoutTrimmingTheList) {
    std::vector<std::string> items;
    for (int i = 0; i < 16; ++i) items.push_back("p" + std::to_string(i));
    view_.SetPartItems(items);
    ShowFields({"/srv/new", "htm", "", ""});
    logic_.btSaveClick();
    ASSERT_EQ(view_.part_items.size(), 17u);
    EXPECT_EQ(view_.part_items.front(), "p0");
    EXPECT_EQ(view_.part_items.back(), "-srv-new");
}

// A folder of ":" is not empty, but the name made from it is, because the colon is dropped.
// Without a name there is no section of its own to write, so the click ends silently, with no log
// line either.
TEST_F(SaveProfileTest, EmptyFolderOrNamelessFolderDoesNothing) {
    view_.SetPartItems({"a"});
    for (const char* path : {"", ":"}) {
        ShowFields({path, "htm", "https://a.example", "sitemap.txt"});
        logic_.btSaveClick();
    }
    EXPECT_THAT(view_.part_items, ElementsAre("a"));
    EXPECT_THAT(store_.Calls(), IsEmpty());
    EXPECT_THAT(view_.log, IsEmpty());
}

// Takes a string rather than a char because "ж" is two bytes in UTF-8 and would not fit
// std::string(count, char).
std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// The limit counts characters, not bytes: 255 letters "ж" take 510 bytes and are still saved,
// while 256 of either kind are refused. A refusal must come before the list or the store changes,
// or a name would be left behind in one of them.
TEST_F(SaveProfileTest, NameTooLongForTheStoresIsRefusedBeforeAnythingIsStored) {
    struct Case {
        const char* what;
        std::string folder;  // names the profile as it stands: no capitals, ":", "\", "/", "."
        bool saved;
    };
    const std::vector<Case> cases = {
        {"255 characters", std::string(255, 'x'), true},
        {"256 characters", std::string(256, 'x'), false},
        {"255 Cyrillic letters", Repeat("ж", 255), true},
        {"256 Cyrillic letters", Repeat("ж", 256), false},
    };
    // New objects for each case keep a name saved by one case out of the list and call log that
    // the next one checks.
    for (const Case& c : cases) {
        MemorySettingsStore store;
        FakeMainView view;
        MainFormLogic logic(view, store);
        view.SetPartItems({"a"});
        view.SetFieldText(Field::kPath, c.folder);
        logic.btSaveClick();
        if (c.saved) {
            EXPECT_THAT(view.log, IsEmpty()) << c.what;
            EXPECT_THAT(view.part_items, ElementsAre("a", c.folder)) << c.what;
            EXPECT_TRUE(store.Has("Part\\" + c.folder)) << c.what;
            continue;
        }
        EXPECT_THAT(view.log, ElementsAre(ErrorLine("Ошибка: имя части длиннее 255 знаков.")))
            << c.what;
        EXPECT_THAT(view.part_items, ElementsAre("a")) << c.what;
        EXPECT_EQ(view.part_index, -1) << c.what;
        EXPECT_THAT(store.Calls(), IsEmpty()) << c.what;
    }
}

// Save lets a store error out of the handler, unlike delete below. The click goes through
// RunHandler so that the error can be read from error_reports, where it has to name the section
// that failed.
TEST_F(SaveProfileTest, StoreFailureReachesTheErrorReport) {
    store_.FailEveryReplace(true);
    ShowFields({"/srv/shop", "htm", "", ""});
    RunHandler(view_, [this] { logic_.btSaveClick(); });
    ASSERT_EQ(view_.error_reports.size(), 1u);
    EXPECT_THAT(view_.error_reports[0], ::testing::HasSubstr("Part\\-srv-shop"));
}

using DeleteProfileTest = MainFormLogicTest;

// "Part" is both a section with values of its own and the parent of all profiles. Deleting "a" may
// remove only the child, even when no profile is left in the list.
TEST_F(DeleteProfileTest, DeletingTheOnlyProfileLeavesAnEmptyListAndNothingSelected) {
    PutProfile("Part\\a", {"/srv/a", "htm", "", ""});
    PutProfile("Part", {"/srv/first", "htm", "", ""});
    view_.SetPartItems({"a"});
    view_.SetPartIndex(0);
    view_.confirm_answers = {true};
    logic_.btDeleteClick();
    EXPECT_THAT(view_.confirm_messages, ElementsAre("Удалить «a»?"));
    EXPECT_THAT(view_.part_items, IsEmpty());
    EXPECT_EQ(view_.part_index, -1);
    EXPECT_EQ(view_.part_text, "");
    EXPECT_FALSE(store_.Has("Part\\a"));
    EXPECT_TRUE(store_.Has("Part"));
}

// Removing index 1 selects index 0, not the neighbour that moved into the gap. The selection alone
// loads nothing, so the box shows "a" over the fields of "b", and the only write is the delete.
TEST_F(DeleteProfileTest, RemovesSelectedItemAndSelectsTheFirst) {
    PutProfile("Part\\b", {"/srv/b", "htm", "", ""});
    view_.SetPartItems({"a", "b", "c"});
    view_.SetPartIndex(1);
    ShowFields({"/srv/b", "htm", "", ""});
    view_.confirm_answers = {true};
    logic_.btDeleteClick();
    EXPECT_THAT(view_.part_items, ElementsAre("a", "c"));
    EXPECT_EQ(view_.part_index, 0);
    EXPECT_EQ(view_.part_text, "a");
    EXPECT_EQ(view_.FieldText(Field::kPath), "/srv/b");  // fields stay until the next change
    EXPECT_THAT(StoreWrites(), ElementsAre("delete Part\\b"));
}

// FormClose and FormDestroy save the loaded profile, which would bring a section back right after
// its deletion. The logic has to forget the loaded profile, but only when the whole name matches:
// "sh" begins "shop" and must not count as the same one.
TEST_F(DeleteProfileTest, DeletedProfileIsNotSavedAgainAtClose) {
    struct Case {
        const char* what;
        std::string deleted;  // the name in the box when Delete is pressed
        bool loaded_kept;     // psProp still saves at close
    };
    const std::vector<Case> cases = {
        {"the loaded profile", "shop", false},
        {"a name that begins the loaded one", "sh", true},
        {"another profile", "blog", true},
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        FakeMainView view;
        MainFormLogic logic(view, store);
        // FormShow takes the names from this section and loads "shop", which makes it the profile
        // that closing would save.
        store.Put("MainForm", {{"pnTop.cbPart.<P>.Items", std::vector<std::string>{"shop"}}});
        store.Put("Part\\shop", FieldSection({"/srv/shop", "htm", "", ""}));
        logic.FormShow();
        view.SetFieldText(Field::kSite, "https://edited.example");
        // Only the text of the box changes here and cbPartChange is not called, so "shop" stays
        // the loaded profile while another name is deleted.
        view.SetPartText(c.deleted);
        view.confirm_answers = {true};
        logic.btDeleteClick();
        logic.FormClose();
        logic.FormDestroy();

        EXPECT_FALSE(store.Has("Part\\" + c.deleted)) << c.what;
        EXPECT_EQ(store.Has("Part\\shop"), c.loaded_kept) << c.what;
        EXPECT_FALSE(store.Has("Part")) << c.what << ": the deleted fields went to \"Part\"";
    }
}

TEST_F(DeleteProfileTest, CancelDoesNothing) {
    PutProfile("Part\\a", {"/srv/a", "htm", "", ""});
    view_.SetPartItems({"a"});
    view_.SetPartIndex(0);
    view_.confirm_answers = {false};
    logic_.btDeleteClick();
    EXPECT_THAT(view_.confirm_messages, ElementsAre("Удалить «a»?"));
    EXPECT_THAT(view_.part_items, ElementsAre("a"));
    EXPECT_EQ(view_.part_index, 0);
    EXPECT_THAT(store_.Calls(), IsEmpty());
}

// With an empty name the section path would come down to the parent of all profiles. The question
// is still asked and answered with yes, yet the store gets no call. The selection moves to the
// first item as after any delete.
TEST_F(DeleteProfileTest, EmptyNameNeverDeletesTheGroupOfAllProfiles) {
    PutProfile("Part", {"/srv/first", "htm", "", ""});
    PutProfile("Part\\a", {"/srv/a", "htm", "", ""});
    view_.SetPartItems({"a"});
    view_.confirm_answers = {true};
    logic_.btDeleteClick();
    EXPECT_THAT(view_.confirm_messages, ElementsAre("Удалить «»?"));
    EXPECT_THAT(store_.Calls(), IsEmpty());
    EXPECT_THAT(view_.part_items, ElementsAre("a"));  // nothing was selected, nothing removed
    EXPECT_EQ(view_.part_index, 0);
}

// A failed delete is swallowed, so the name leaves the list whether or not its section could be
// removed.
TEST_F(DeleteProfileTest, StoreErrorIsNotReportedAndTheItemGoesAllTheSame) {
    store_.FailEveryDelete(true);
    view_.SetPartItems({"a", "b"});
    view_.SetPartIndex(0);
    view_.confirm_answers = {true};
    RunHandler(view_, [this] { logic_.btDeleteClick(); });
    EXPECT_THAT(view_.error_reports, IsEmpty());
    EXPECT_THAT(view_.part_items, ElementsAre("b"));
}

// The section of "shop\ru" lies inside that of "shop", so a delete that took the whole subtree
// would destroy a second profile that is still in the list.
TEST_F(DeleteProfileTest, ProfilesBelowTheDeletedOneKeepTheirValues) {
    // "shop\ru" as an earlier version stored it, below "shop".
    const ProfileFields ru{"/srv/shop-ru", "htm", "https://ru.example", "ru.txt"};
    PutProfile("Part\\shop", {"/srv/shop", "htm", "", ""});
    PutProfile("Part\\shop\\ru", ru);
    PutMainForm({"shop", "shop\\ru"}, 0);
    logic_.FormShow();
    view_.confirm_answers = {true};
    logic_.btDeleteClick();

    EXPECT_FALSE(store_.Has("Part\\shop"));
    EXPECT_EQ(StoredFields("Part\\shop\\ru"), ru);
    EXPECT_THAT(view_.part_items, ElementsAre("shop\\ru"));
    // Picking it shows its own values, not the deleted profile's.
    view_.SetPartIndex(0);
    // Stands for the user's pick: the fields are loaded by this handler, not by the change of
    // index.
    logic_.cbPartChange();
    EXPECT_EQ(ShownFields(), ru);
}

// The name to delete comes from the text of the box, not from the selected item. As "old" matches
// no item, the list stays whole while the section goes.
TEST_F(DeleteProfileTest, TypedNameOutsideTheListDeletesItsSectionOnly) {
    PutProfile("Part\\old", {"/srv/old", "htm", "", ""});
    view_.SetPartItems({"a"});
    view_.SetPartText("old");
    view_.confirm_answers = {true};
    logic_.btDeleteClick();
    EXPECT_FALSE(store_.Has("Part\\old"));
    EXPECT_THAT(view_.part_items, ElementsAre("a"));
}

}  // namespace
}  // namespace velmora::testing
