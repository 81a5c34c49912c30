#include "app/combo_history.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "text/caseless_text.h"

namespace velmora {

void UpdateComboHistory(MainView& view) {
    const std::string text = view.PartText();
    if (text.empty()) return;
    std::vector<std::string> items = view.PartItems();
    const int found = FindIgnoreCase(items, text);
    // The chosen item goes to the top and the rest keep their order; rotating in place also
    // keeps GCC 12's null-dereference check quiet, which an erase-then-insert of a moved
    // string does not.
    if (found < 0) {
        items.push_back(text);
        std::rotate(items.begin(), items.end() - 1, items.end());
    } else {
        const auto it = items.begin() + found;
        std::rotate(items.begin(), it, it + 1);
    }
    if (items.size() > static_cast<std::size_t>(kPartDropDownCount)) {
        items.resize(static_cast<std::size_t>(kPartDropDownCount));
    }
    view.SetPartItems(items);
    view.SetPartIndex(0);
}

}  // namespace velmora
