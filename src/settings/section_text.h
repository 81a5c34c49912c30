#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_store.h"

namespace velmora {

// A section's values as one run of bytes, for handing them across a plain C interface (from
// the profile module to the program that loaded it). Each value is its kind ("s" text, "n"
// number, "l" list), its name and its content; every text is its length in decimal, ":" and
// its bytes, so any byte, NUL included, passes as it is. A number is the text of its decimal
// digits; a list is the text of its item count followed by the items.
std::string SectionToText(const SettingsSection& section);

// The values SectionToText wrote, in its order; nullopt when `text` is not such a run (cut
// short, a bad length, count or number, an unknown kind).
std::optional<SettingsSection> SectionFromText(std::string_view text);

}  // namespace velmora
