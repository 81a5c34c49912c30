#include "app/part_box.h"

#include <cstddef>

namespace velmora {

void PartBox::SetText(const std::string& text) {
    control_.SetCurrent(-1);
    control_.SetText(text);
}

void PartBox::SetItems(const std::vector<std::string>& items) {
    const std::string text = control_.Text();
    control_.SetItems(items);
    // A toolkit may select the first item of a list that was empty; the logic expects none.
    control_.SetCurrent(-1);
    control_.SetText(text);
}

void PartBox::SetIndex(int index) {
    const std::vector<std::string> items = control_.Items();
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
        control_.SetCurrent(-1);
        control_.SetText({});
        return;
    }
    control_.SetCurrent(index);
    const std::string& item = items[static_cast<std::size_t>(index)];
    if (control_.Text() != item) control_.SetText(item);
}

void PartBox::TextEdited() {
    if (control_.Current() < 0) return;
    // Dropping the selected item empties the text in both toolkits, so it is put back.
    const std::string text = control_.Text();
    const EditSelection selection = control_.Selection();
    control_.SetCurrent(-1);
    control_.SetText(text);
    control_.SetSelection(selection);
}

void PartBox::ItemPicked() {
    const int index = control_.Current();
    const std::vector<std::string> items = control_.Items();
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return;
    const std::string& item = items[static_cast<std::size_t>(index)];
    if (control_.Text() != item) control_.SetText(item);
}

}  // namespace velmora
