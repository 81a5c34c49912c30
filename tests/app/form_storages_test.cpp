#include "app/form_storages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logic_fixture.h"

namespace velmora::testing {
namespace {

using WindowStorageTest = MainFormLogicTest;

TEST_F(WindowStorageTest, CloseStoresTheOuterBoundsTheStateAsANumberAndTheMarker) {
    logic_.FormShow();
    view_.bounds = {40, 50, 700, 640, WindowState::kMaximized};
    logic_.FormClose();
    EXPECT_EQ(store_.Value("MainForm", "<P>.Left"), SettingValue(40LL));
    EXPECT_EQ(store_.Value("MainForm", "<P>.Top"), SettingValue(50LL));
    EXPECT_EQ(store_.Value("MainForm", "<P>.Width"), SettingValue(700LL));
    EXPECT_EQ(store_.Value("MainForm", "<P>.Height"), SettingValue(640LL));
    EXPECT_EQ(store_.Value("MainForm", "<P>.WindowState"), SettingValue(2LL));
    EXPECT_EQ(store_.Value("MainForm", kFrameIncludedName), SettingValue(1LL));
}

TEST_F(WindowStorageTest, StoredStateNumbersAreTheThreeStatesAndNothingElse) {
    struct Case {
        SettingValue stored;
        WindowState state;
    };
    const std::vector<Case> cases = {
        {0LL, WindowState::kNormal},
        {1LL, WindowState::kMinimized},
        {2LL, WindowState::kMaximized},
        {3LL, WindowState::kMinimized},   // no such state: the view's own is kept
        {-1LL, WindowState::kMinimized},  // likewise
        {std::string("2"), WindowState::kMaximized},
    };
    for (const Case& c : cases) {
        FakeMainView view;
        view.bounds.state = WindowState::kMinimized;
        MemorySettingsStore store;
        store.Put("MainForm", {{"<P>.WindowState", c.stored}});
        MainFormLogic logic(view, store);
        logic.FormShow();
        EXPECT_EQ(view.bounds.state, c.state) << ::testing::PrintToString(c.stored);
    }
}

TEST_F(WindowStorageTest, TheMarkerSaysWhetherTheStoredSizeIncludesTheFrame) {
    // Without the marker the view's own idea stands (the Linux window's: a client size); only
    // a stored 0 or 1 changes it.
    struct Case {
        const char* what;
        SettingsSection main_form;
        bool view_had;
        bool frame_included;
    };
    const std::vector<Case> cases = {
        {"no marker", {{"<P>.Width", 700LL}}, false, false},
        {"no marker, outer by default", {{"<P>.Width", 700LL}}, true, true},
        {"marked", {{"<P>.Width", 700LL}, {kFrameIncludedName, 1LL}}, false, true},
        {"marked as the client size", {{kFrameIncludedName, 0LL}}, true, false},
        {"not a marker", {{kFrameIncludedName, 7LL}}, false, false},
        {"not a number", {{kFrameIncludedName, std::string("yes")}}, true, true},
    };
    for (const Case& c : cases) {
        FakeMainView view;
        view.bounds.frame_included = c.view_had;
        MemorySettingsStore store;
        store.Put("MainForm", c.main_form);
        MainFormLogic logic(view, store);
        logic.FormShow();
        EXPECT_EQ(view.bounds.frame_included, c.frame_included) << c.what;
    }
}

}  // namespace
}  // namespace velmora::testing
