#pragma once

#include <QString>
#include <optional>

#include "app/settings_store.h"

namespace velmora {

// How QSettingsStore spells sections, names and values inside its INI file.

// The QSettings group of a section: its "\"-separated parts become nested groups, each part
// escaped so that any name, "/" and "\" included, stays one group.
QString SectionGroup(const std::string& section);
// A value name as one QSettings key, escaped like a section part.
QString SettingKey(const std::string& name);
// The value name a key read from the file stands for: SettingKey undone.
std::string SettingName(const QString& key);

// One stored value with its place in the section: the INI format keeps neither the kind of a
// value nor the order of keys, so both travel inside the stored text.
struct StoredSetting {
    int position = 0;
    SettingValue value;
};

// The text that stores `setting`, e.g. "i0:585", "s3:htm" or "l6:[\"a\",\"b\"]".
QString EncodeSetting(const StoredSetting& setting);
// The setting a stored text holds; nothing when the text is not one EncodeSetting makes.
std::optional<StoredSetting> DecodeSetting(const QString& text);

}  // namespace velmora
