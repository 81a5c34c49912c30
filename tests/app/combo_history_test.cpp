#include "app/combo_history.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/support/fake_main_view.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::FakeMainView;

TEST(UpdateComboHistory, MovesChosenNameToTopAndSelectsIt) {
    FakeMainView view;
    view.SetPartItems({"A", "B", "C"});
    view.SetPartIndex(2);
    UpdateComboHistory(view);
    EXPECT_THAT(view.part_items, ElementsAre("C", "A", "B"));
    EXPECT_EQ(view.part_index, 0);
    EXPECT_EQ(view.part_text, "C");
}

TEST(UpdateComboHistory, InsertsTypedNameAtTop) {
    FakeMainView view;
    view.SetPartItems({"A", "B"});
    view.SetPartText("new");
    UpdateComboHistory(view);
    EXPECT_THAT(view.part_items, ElementsAre("new", "A", "B"));
    EXPECT_EQ(view.part_index, 0);
}

TEST(UpdateComboHistory, FindsNameIgnoringCaseAndShowsTheItemsOwnCase) {
    FakeMainView view;
    view.SetPartItems({"shop", "my-site", "Магазин"});
    view.SetPartText("MY-SITE");
    UpdateComboHistory(view);
    EXPECT_THAT(view.part_items, ElementsAre("my-site", "shop", "Магазин"));
    EXPECT_EQ(view.part_text, "my-site");

    view.SetPartText("МАГАЗИН");
    UpdateComboHistory(view);
    EXPECT_THAT(view.part_items, ElementsAre("Магазин", "my-site", "shop"));
}

TEST(UpdateComboHistory, DropsBottomNamesBeyondTheDropDownCount) {
    FakeMainView view;
    std::vector<std::string> items;
    for (int i = 1; i <= kPartDropDownCount + 2; ++i) items.push_back("p" + std::to_string(i));
    view.SetPartItems(items);  // longer than the limit, as Save may leave it
    view.SetPartText("new");
    UpdateComboHistory(view);
    std::vector<std::string> expected = {"new"};
    expected.insert(expected.end(), items.begin(), items.begin() + kPartDropDownCount - 1);
    EXPECT_THAT(view.part_items, ElementsAreArray(expected));
}

TEST(UpdateComboHistory, EmptyTextChangesNothing) {
    FakeMainView view;
    view.SetPartItems({"A", "B"});
    UpdateComboHistory(view);
    EXPECT_THAT(view.part_items, ElementsAre("A", "B"));
    EXPECT_EQ(view.part_index, -1);
}

}  // namespace
}  // namespace velmora
