#include "app/part_box.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace velmora {
namespace {

// A combo box that behaves as both toolkits' do: selecting an item puts its text into the edit,
// selecting none empties it, and filling an empty list selects its first item (Qt). Picking
// from the list selects the item before the edit shows its text (Windows).
class FakeCombo : public PartBoxControl {
  public:
    std::string Text() const override { return text; }
    void SetText(const std::string& new_text) override {
        text = new_text;
        selection = {static_cast<int>(text.size()), static_cast<int>(text.size())};
    }
    std::vector<std::string> Items() const override { return items; }
    void SetItems(const std::vector<std::string>& new_items) override {
        const bool was_empty = items.empty();
        items = new_items;
        current = was_empty && !items.empty() ? 0 : -1;
        text = current == 0 ? items[0] : std::string();
    }
    int Current() const override { return current; }
    void SetCurrent(int index) override {
        const bool valid = index >= 0 && static_cast<std::size_t>(index) < items.size();
        current = valid ? index : -1;
        SetText(valid ? items[static_cast<std::size_t>(index)] : std::string());
    }
    EditSelection Selection() const override { return selection; }
    void SetSelection(EditSelection new_selection) override { selection = new_selection; }

    // The user picks item `index` from the list.
    void Pick(int index) { current = index; }
    // The user types `typed` with the caret at `caret`.
    void Type(const std::string& typed, int caret) {
        text = typed;
        selection = {caret, caret};
    }

    std::string text;
    std::vector<std::string> items;
    int current = -1;
    EditSelection selection;
};

class PartBoxTest : public ::testing::Test {
  protected:
    FakeCombo combo_;
    PartBox box_{combo_};
};

TEST_F(PartBoxTest, SelectingAnItemShowsItsTextAndSelectingNoneEmptiesTheText) {
    box_.SetItems({"Alpha", "beta"});
    struct Case {
        int index;
        int selected;
        const char* text;
    };
    const Case cases[] = {{0, 0, "Alpha"}, {1, 1, "beta"}, {-1, -1, ""},       {2, -1, ""},
                          {1, 1, "beta"},  {-7, -1, ""},   {1'000'000, -1, ""}};
    for (const Case& c : cases) {
        box_.SetText("typed");
        box_.SetIndex(c.index);
        EXPECT_EQ(box_.Index(), c.selected) << c.index;
        EXPECT_EQ(box_.Text(), c.text) << c.index;
    }
}

TEST_F(PartBoxTest, NewItemsKeepTheTextAndSelectNothing) {
    box_.SetText("typed");
    box_.SetItems({"Alpha", "beta"});  // the toolkit selects "Alpha" in an empty list
    EXPECT_EQ(box_.Index(), -1);
    EXPECT_EQ(box_.Text(), "typed");
    EXPECT_EQ(box_.Items(), (std::vector<std::string>{"Alpha", "beta"}));

    box_.SetIndex(1);
    box_.SetItems({"gamma", "beta", "delta"});
    EXPECT_EQ(box_.Index(), -1);
    EXPECT_EQ(box_.Text(), "beta");
}

TEST_F(PartBoxTest, TextSetByTheLogicIsTypedTextWithNoItemSelected) {
    box_.SetItems({"Alpha", "beta"});
    box_.SetIndex(0);
    box_.SetText("Alpha");
    EXPECT_EQ(box_.Index(), -1);
    EXPECT_EQ(box_.Text(), "Alpha");
}

TEST_F(PartBoxTest, TypingOverAPickedItemDropsItAndKeepsTextCaretAndSelection) {
    box_.SetItems({"alpha", "beta"});
    box_.SetIndex(0);
    combo_.Type("alZpha", 3);
    box_.TextEdited();
    EXPECT_EQ(box_.Index(), -1);
    EXPECT_EQ(box_.Text(), "alZpha");
    EXPECT_EQ(combo_.selection.start, 3);
    EXPECT_EQ(combo_.selection.end, 3);
    EXPECT_EQ(box_.Items(), (std::vector<std::string>{"alpha", "beta"}));

    // Typing on with nothing picked leaves the box to the user.
    combo_.Type("alZZpha", 4);
    combo_.selection = {6, 2};  // selected leftwards
    box_.TextEdited();
    EXPECT_EQ(box_.Text(), "alZZpha");
    EXPECT_EQ(combo_.selection.start, 6);
    EXPECT_EQ(combo_.selection.end, 2);

    box_.SetIndex(1);
    combo_.Type("bet", 3);
    combo_.selection = {1, 3};
    box_.TextEdited();
    EXPECT_EQ(box_.Index(), -1);
    EXPECT_EQ(combo_.selection.start, 1);
    EXPECT_EQ(combo_.selection.end, 3);
}

TEST_F(PartBoxTest, APickedItemsTextIsTheBoxsTextAtOnce) {
    box_.SetItems({"Alpha", "beta"});
    box_.SetText("typed");
    combo_.Pick(1);  // the edit still shows "typed"
    box_.ItemPicked();
    EXPECT_EQ(box_.Index(), 1);
    EXPECT_EQ(box_.Text(), "beta");

    box_.SetText("typed");
    box_.ItemPicked();  // nothing picked: the typed text stays
    EXPECT_EQ(box_.Text(), "typed");
}

}  // namespace
}  // namespace velmora
