#pragma once

// A profile's list options (ProfileOptions) as its section stores them, in both stores: texts
// as texts, flags as the numbers 0 and 1.

#include <string>
#include <vector>

#include "settings/profile_layout.h"
#include "settings/property_storage.h"
#include "settings/settings_store.h"
#include "settings/storage_manager.h"

namespace velmora {

// A stored option value that could not be read (edited by hand, or by a newer version): the
// option kept its default. `name` is its kOption*Name; `value` is kept as stored, so that
// saving the profile writes it back unchanged.
struct UnreadOption {
    std::string name;
    SettingValue value;

    bool operator==(const UnreadOption&) const = default;
};

// The value as a line shows it: a text as it is, a number in decimal, a list joined with ", ".
std::string StoredValueText(const SettingValue& value);

// The properties of `options`, in the order of the kOption*Name declarations. Before each load
// every option takes its default and its entry in `unread` goes, so a profile stored before
// these options existed loads the defaults. A flag other than 0 or 1, a format other than "",
// "txt" and "xml", or a value of a kind the option does not take keeps the default and is added
// to `unread`; while it is there, saving writes the stored value back. The lastmod text is
// taken as stored: a run reads it (MakeProfileRun). Both must outlive the properties.
std::vector<StoredProperty> OptionProperties(ProfileOptions& options,
                                             std::vector<UnreadOption>& unread);

// Stores `options` in `section` at once, beside the values already there (the fields stay as
// stored), as OptionProperties would save them. Store errors propagate.
void WriteProfileOptions(StorageManager& manager, const std::string& section,
                         const ProfileOptions& options);

}  // namespace velmora
