#pragma once

#include "app/main_view.h"

namespace velmora {

// The profile box cbPart lists at most this many names after a history update.
inline constexpr int kPartDropDownCount = 16;

// History update of the profile box: an empty text changes nothing; otherwise the item equal
// to the text (letter case ignored) moves to the top, or the text is inserted there; items
// beyond kPartDropDownCount are dropped from the bottom; the top item is selected (no change
// event), so the box shows the item's own letter case.
void UpdateComboHistory(MainView& view);

}  // namespace velmora
