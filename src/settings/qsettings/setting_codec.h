#pragma once

#include <QString>
#include <QVariant>
#include <optional>

#include "settings/settings_store.h"

namespace velmora {

// How QSettingsStore spells sections, names and values inside its INI file.

// The QSettings group of a section: its "\"-separated parts become nested groups, each part
// escaped so that any name, "/" and "\" included, stays one group.
QString SectionGroup(const std::string& section);
// A value name as one QSettings key, escaped like a section part.
QString SettingKey(const std::string& name);
// The value name a key read from the file stands for: SettingKey undone.
std::string SettingName(const QString& key);

// A value as QSettings stores it plainly: a text, a number, a list of texts. The INI file keeps
// no kinds, so a value read back may come as a text or a list of another length; the property
// that reads it decides what it means (see property_storage.h).
QVariant PlainValue(const SettingValue& value);
// A value read through QSettings: a list stays a list (an empty one reads as invalid), a
// number stays a number, anything else is its text.
SettingValue ValueFromPlain(const QVariant& stored);

// The value of a text in the tagged form that earlier versions wrote, still read so that no
// setting is lost: a kind, the value's place in its section (no longer used), ":" and the
// value, e.g. "i0:585", "s3:htm" or "l6:[\"a\",\"b\"]". Nothing when the text is not in that
// form.
std::optional<SettingValue> DecodeTaggedSetting(const QString& text);

}  // namespace velmora
