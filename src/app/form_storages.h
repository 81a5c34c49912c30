#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/main_view.h"
#include "app/property_storage.h"

namespace velmora {

// Section of the window storage psFile: the window's bounds and the profile list.
inline constexpr std::string_view kMainFormSection = "MainForm";
// Section of the field storage psProp before any profile is chosen; profiles live below it.
inline constexpr std::string_view kPartSection = "Part";

// "Part\" + name: the section of one profile. An empty name gives "Part\", never "Part".
std::string ProfileSection(std::string_view profile_name);

// psFile's stored properties bound to `view`, in stored order: "<P>.Height", "<P>.Left",
// "<P>.Top", "<P>.Width", "<P>.WindowState", "pnTop.cbPart.<P>.ItemIndex",
// "pnTop.cbPart.<P>.Items". Each bound is applied on its own; numbers outside the int range
// and window states other than 0-2 are skipped. `view` must outlive the properties.
std::vector<StoredProperty> MainFormProperties(MainView& view);

// psProp's stored properties bound to `view`, in stored order: "pnTop.edExt.<P>.Text",
// "pnTop.edFile.<P>.Text", "pnTop.edPath.<P>.Text", "pnTop.edSite.<P>.Text".
std::vector<StoredProperty> FieldProperties(MainView& view);

// What a profile's fields hold when loaded empty: edExt "htm", edFile "sitemap.txt".
void FillEmptyFieldDefaults(MainView& view);

}  // namespace velmora
