#pragma once

#include <string>
#include <vector>

namespace velmora {

// The selected characters of an edit's text, in the toolkit's own units: from where the
// selection began (`start`) to the caret (`end`), which are equal when nothing is selected. A
// toolkit that does not tell which end the caret is at gives start <= end.
struct EditSelection {
    int start = 0;
    int end = 0;
};

// A toolkit's editable combo box, as plain as the toolkit gives it. None of these raises a
// change event back into the window's logic. Setting the current item may change the text as
// the toolkit does; replacing the items may select one.
class PartBoxControl {
  public:
    virtual ~PartBoxControl() = default;

    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual std::vector<std::string> Items() const = 0;
    virtual void SetItems(const std::vector<std::string>& items) = 0;
    // The selected item; -1 for none.
    virtual int Current() const = 0;
    virtual void SetCurrent(int index) = 0;
    virtual EditSelection Selection() const = 0;
    virtual void SetSelection(EditSelection selection) = 0;
};

// The profile box cbPart as both windows keep it, over their toolkit's combo box: what
// happens to its text, items and selected item when the logic sets them (MainView's contract)
// and when the user types or picks. `control` must outlive it.
class PartBox {
  public:
    explicit PartBox(PartBoxControl& control) : control_(control) {}

    std::string Text() const { return control_.Text(); }
    // The text as if typed: no item stays selected.
    void SetText(const std::string& text);
    std::vector<std::string> Items() const { return control_.Items(); }
    // Replaces the items; leaves no item selected and keeps the text.
    void SetItems(const std::vector<std::string>& items);
    int Index() const { return control_.Current(); }
    // Selects an item, whose text (letter case included) becomes the box's text; with -1 or an
    // index out of range, none, and the text is emptied.
    void SetIndex(int index);

    // The user changed the text: a typed text is no longer the picked item, so an item still
    // selected is dropped, while the text, the caret and the selection stay as typed.
    void TextEdited();
    // The user picked an item: the box's text is the item's from now on, also where the
    // toolkit shows it only after telling of the pick.
    void ItemPicked();

  private:
    PartBoxControl& control_;
};

}  // namespace velmora
