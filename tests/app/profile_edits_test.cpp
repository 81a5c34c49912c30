/*
 * Drives the window's logic through its event handlers and checks two things: what becomes of
 * field edits that were never saved, and when the profile list reaches the settings store. The
 * fixture stores "shop" and shows the form, so a test starts with that profile loaded over a
 * folder whose two pages differ in extension; the list a run writes thus tells which extension it
 * used. A run begins with btRunClick and has to be waited for with FinishRun before its results
 * are read. The last two tests build their own view, store and logic, because there the store must
 * be in a special state before FormShow.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_form_logic.h"
#include "logic_fixture.h"
#include "settings/saved_profiles.h"
#include "support/temp_tree.h"
#include "text/text.h"
#include "texts/window.h"

namespace velmora::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// A site whose pages are .htm and .html, and the profile "shop" stored for its .htm pages.
class ProfileEditsTest : public MainFormLogicTest {
  protected:
    // The stored profile and the list naming it must exist before FormShow, which loads them;
    // index 0 makes "shop" the selected name.
    void SetUp() override {
        tree_.WriteFile("index.htm");
        tree_.WriteFile("page.html");
        PutProfile("Part\\shop", Stored());
        PutMainForm({"shop"}, 0);
        logic_.FormShow();
    }
    ProfileFields Stored() const { return {tree_.root(), "htm", "https://s.example", "list.txt"}; }
    // A missing list reads as empty text, which would satisfy a check that a page is absent, so
    // pair such a check with one for a page that must be there.
    std::string List() const { return tree_.ReadFile("list.txt").value_or(""); }
    // Reads the names back from the store and not from the view's box, so a change still waiting
    // to be written would show up as a missing name.
    std::vector<std::string> SavedNames() {
        std::vector<std::string> names;
        for (const SavedProfile& profile : ReadSavedProfiles(store_)) names.push_back(profile.name);
        return names;
    }

    TempTree tree_;
};

struct AnswerCase {
    bool ok;
    std::string extension_run;  // what the list was made of, and the profile keeps
    std::string listed;         // the one page of that extension
    std::string left_out;       // the page of the other
};

TEST_F(ProfileEditsTest, EditsARunWouldReplaceAreAskedAboutOnceAndTheAnswerDecides) {
    const AnswerCase kCases[] = {{true, "html", "page.html", "index.htm"},
                                 {false, "htm", "index.htm", "page.html"}};
    for (const AnswerCase& c : kCases) {
        SCOPED_TRACE(c.ok ? "OK" : "Cancel");
        // The OK round stored "html" in the profile, so the "htm" fields are put back and
        // cbPartChange loads them into the window again.
        PutProfile("Part\\shop", Stored());
        logic_.cbPartChange();
        view_.confirm_messages.clear();
        view_.SetFieldText(Field::kExt, "html");  // the user corrects the extension
        view_.confirm_answers = {c.ok};
        logic_.btRunClick();
        FinishRun();
        // ElementsAre with a single element also proves that the question came no more than once
        // in this run.
        EXPECT_THAT(view_.confirm_messages,
                    ElementsAre(FillTemplate(texts::kKeepEditedFields, {"shop"})));
        // After Cancel the field shows "htm" again: the stored value replaces the typed "html" in
        // the window as well as in the run.
        EXPECT_EQ(view_.FieldText(Field::kExt), c.extension_run);
        EXPECT_EQ(StoredFields("Part\\shop").ext, c.extension_run);
        // The line end matters because "htm" is a prefix of "html": without it, a page name ending
        // in .html could pass for the .htm one.
        EXPECT_THAT(List(), HasSubstr("https://s.example/" + c.listed + "\r\n"));
        EXPECT_THAT(List(), Not(HasSubstr(c.left_out)));
    }
}

// A Save that stores nothing must not mark the fields as saved, or the next run would replace the
// typed "html" without a word.
TEST_F(ProfileEditsTest, ASaveThatStoredNothingStillLeavesTheEditsToBeAskedAbout) {
    logic_.btRunClick();  // stores the fields as loaded
    FinishRun();
    view_.SetFieldText(Field::kExt, "html");
    view_.selected_path_text = ":";  // names no profile: Save stores nothing
    logic_.btSaveClick();
    logic_.btRunClick();
    FinishRun();
    EXPECT_THAT(view_.confirm_messages,
                ElementsAre(FillTemplate(texts::kKeepEditedFields, {"shop"})));
}

struct QuietCase {
    const char* what;
    std::string name;       // typed into the profile box
    std::string extension;  // typed into edExt; empty: left as loaded
    std::string extension_run;
};

TEST_F(ProfileEditsTest, NothingIsAskedWhenNoEditWouldBeLost) {
    // With "html" stored here and "htm" in "shop", the extension after the run shows which of the
    // two profiles was used.
    PutProfile("Part\\blog", {tree_.root(), "html", "https://b.example", "list.txt"});
    const QuietCase kCases[] = {
        {"fields as loaded", "shop", "", "htm"},
        {"an edit typed back as stored", "shop", "htm", "htm"},
        {"a new name keeps the edits", "new", "html", "html"},
        {"another profile's name, nothing edited", "blog", "", "html"},
    };
    for (const QuietCase& c : kCases) {
        // A run moves its name to the front of the list, so the box is filled anew to make index 0
        // mean "shop" in every round.
        view_.SetPartItems({"shop", "blog"});
        view_.SetPartIndex(0);
        logic_.cbPartChange();
        view_.confirm_messages.clear();
        if (!c.extension.empty()) view_.SetFieldText(Field::kExt, c.extension);
        view_.SetPartText(c.name);
        logic_.btRunClick();
        FinishRun();
        EXPECT_THAT(view_.confirm_messages, IsEmpty()) << c.what;
        EXPECT_EQ(view_.FieldText(Field::kExt), c.extension_run) << c.what;
        EXPECT_EQ(StoredFields("Part\\" + c.name).ext, c.extension_run) << c.what;
    }
}

// Save adds an unknown name at the end, while a run puts its name first; the expected orders below
// follow from that.
TEST_F(ProfileEditsTest, SaveDeleteAndRunWriteTheProfileListThroughAtOnce) {
    // What velmora-list reads, while the window stays open.
    ASSERT_THAT(SavedNames(), ElementsAre("shop"));

    view_.SetFieldText(Field::kPath, tree_.root() + "blog");
    view_.selected_path_text = "blog";
    logic_.btSaveClick();
    EXPECT_THAT(SavedNames(), ElementsAre("shop", "blog"));

    view_.SetPartText("news");
    // No folder "blog" was made in the tree, so the path returns to the root before the run.
    view_.SetFieldText(Field::kPath, tree_.root());
    logic_.btRunClick();
    FinishRun();
    EXPECT_THAT(SavedNames(), ElementsAre("news", "shop", "blog"));

    // The run left "news", "shop", "blog", so index 1 is "shop".
    view_.SetPartIndex(1);
    view_.confirm_answers = {true};
    logic_.btDeleteClick();
    EXPECT_THAT(SavedNames(), ElementsAre("news", "blog"));

    // Closing still saves the window's bounds, after the writes.
    view_.bounds = {.left = 40, .top = 30, .width = 700, .height = 500};
    logic_.FormClose();
    EXPECT_EQ(store_.Value("MainForm", "<P>.Width"), SettingValue(700LL));
}

TEST_F(ProfileEditsTest, UnchangedListIsNotWrittenAgain) {
    // Forgets the calls made so far, so that StoreWrites shows just what the two clicks below
    // cause.
    store_.ClearCalls();
    view_.confirm_answers = {false};
    logic_.btDeleteClick();  // cancelled
    view_.selected_path_text = "shop";
    logic_.btSaveClick();  // the fields into "shop", already first in the list
    // Only the profile's own section is written; a write of the list would add a second entry.
    EXPECT_THAT(StoreWrites(), ElementsAre("replace Part\\shop"));
}

struct StartCase {
    const char* what;
    std::vector<std::string> profiles;
    std::string read_problem;
    bool hint;
};

// The hint needs both an empty list and readable settings: when reading failed, an empty list does
// not mean that there are no profiles, and the problem is logged instead.
TEST(FirstStart, WithNoProfileTheLogSaysHowToBegin) {
    const StartCase kCases[] = {
        {"a first start", {}, "", true},
        {"a profile saved", {"shop"}, "", false},
        {"settings that cannot be read", {}, "не удалось прочитать файл настроек", false},
    };
    for (const StartCase& c : kCases) {
        FakeMainView view;
        MemorySettingsStore store;
        // A first start is a store with no MainForm section at all, not one with an empty list.
        if (!c.profiles.empty()) {
            store.Put("MainForm", {{"pnTop.cbPart.<P>.Items", c.profiles}});
        }
        store.SetReadProblem(c.read_problem);
        MainFormLogic logic(view, store);
        logic.FormShow();
        const bool hinted =
            !view.log.empty() && view.log.back() == InformationLine(texts::kFirstStartHint);
        EXPECT_EQ(hinted, c.hint) << c.what;
        // The hint and the read problem exclude each other, so the log has one line for either and
        // none when a profile is saved.
        EXPECT_EQ(view.log.size(), c.hint || !c.read_problem.empty() ? 1u : 0u) << c.what;
    }
}

// After a failed read the window knows no profiles, and writing its list would replace whatever
// the settings still hold.
TEST(WriteThrough, SettingsThatCouldNotBeReadAreNeverWrittenOver) {
    FakeMainView view;
    MemorySettingsStore store;
    store.SetReadProblem("не удалось прочитать файл настроек");
    MainFormLogic logic(view, store);
    logic.FormShow();
    view.SetFieldText(Field::kPath, "/srv/shop");
    logic.btSaveClick();
    EXPECT_FALSE(store.Has("MainForm"));
}

}  // namespace
}  // namespace velmora::testing
