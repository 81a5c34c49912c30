#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/profile_layout.h"
#include "settings/profile_options.h"
#include "settings/settings_store.h"

namespace velmora {

// A profile the window saved: its name as the profile list holds it, its four field values as
// the window loads them (an empty extension or file name reads as the default) and its list
// options (OptionProperties: the defaults where none are stored).
struct SavedProfile {
    std::string name;
    ProfileFields fields;
    ProfileOptions options = {};
    std::vector<UnreadOption> unread_options = {};  // stored values that kept the default
};

// The saved profiles, in the order of the window's profile list, read as the window's own
// property storages read them. Only reads: nothing is written to `store`.
std::vector<SavedProfile> ReadSavedProfiles(SettingsStore& store);

// The profile the window would pick for `name` typed into its profile box (letter case
// ignored); nullopt when there is none.
std::optional<SavedProfile> FindSavedProfile(SettingsStore& store, std::string_view name);

}  // namespace velmora
