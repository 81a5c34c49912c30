#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/main_view.h"
#include "settings/profile_layout.h"
#include "settings/profile_options.h"
#include "settings/property_storage.h"

namespace velmora {

// Marks the MainForm section's width and height as the outer size (1). Settings written before
// the Linux window stored the outer size lack it, and there the size is the client area's.
inline constexpr char kFrameIncludedName[] = "<P>.FrameIncluded";

// psFile's stored properties bound to `view`, in stored order: "<P>.Height", "<P>.Left",
// "<P>.Top", "<P>.Width", "<P>.WindowState", kFrameIncludedName, "pnTop.cbPart.<P>.ItemIndex",
// "pnTop.cbPart.<P>.Items". Each bound is applied on its own through SetBounds, so a window
// places itself once all are known; numbers outside the int range, window states other than
// 0-2 and markers other than 0 and 1 are skipped. `view` must outlive the properties.
std::vector<StoredProperty> MainFormProperties(MainView& view);

// psProp's stored properties bound to `view`, in stored order: "pnTop.edExt.<P>.Text",
// "pnTop.edFile.<P>.Text", "pnTop.edPath.<P>.Text", "pnTop.edSite.<P>.Text".
std::vector<StoredProperty> FieldProperties(MainView& view);

// psProp's stored properties: FieldProperties, then the list options (OptionProperties) bound
// to `options` and `unread`. All three must outlive the properties.
std::vector<StoredProperty> ProfileProperties(MainView& view, ProfileOptions& options,
                                              std::vector<UnreadOption>& unread);

// The four fields as the window shows them.
ProfileFields ShownFields(const MainView& view);

// What a profile's fields hold when loaded empty: edExt kDefaultExtension, edFile
// kDefaultFileName.
void FillEmptyFieldDefaults(MainView& view);

}  // namespace velmora
