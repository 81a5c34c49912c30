#include "app/combo_history.h"

#include <cstddef>
#include <string>
#include <vector>

#include "app/caseless_text.h"

namespace velmora {

void UpdateComboHistory(MainView& view) {
    const std::string text = view.PartText();
    if (text.empty()) return;
    std::vector<std::string> items = view.PartItems();
    const int found = FindIgnoreCase(items, text);
    if (found < 0) {
        items.insert(items.begin(), text);
    } else {
        const auto it = items.begin() + found;
        std::string item = std::move(*it);
        items.erase(it);
        items.insert(items.begin(), std::move(item));
    }
    if (items.size() > static_cast<std::size_t>(kPartDropDownCount)) {
        items.resize(static_cast<std::size_t>(kPartDropDownCount));
    }
    view.SetPartItems(items);
    view.SetPartIndex(0);
}

}  // namespace velmora
