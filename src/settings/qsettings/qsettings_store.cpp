#include "settings/qsettings/qsettings_store.h"

#include <QSaveFile>
#include <QSettings>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "settings/profile_layout.h"
#include "settings/qsettings/setting_codec.h"

namespace velmora {
namespace {

QString DefaultFileName() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, kOrganizationName,
                     kApplicationName)
        .fileName();
}

// QSettings only says that writing failed; trying the same write ourselves gives the reason.
QString WriteFailureReason(const QString& file_name) {
    QSaveFile probe(file_name);
    if (probe.open(QIODevice::WriteOnly)) {
        probe.cancelWriting();
        return {};
    }
    return probe.errorString();
}

// Writes what `settings` holds to disk. QSettings replaces the file through a temporary file
// and a rename, so a failed write leaves the previous file whole.
void SyncOrThrow(QSettings& settings) {
    settings.sync();
    if (settings.status() != QSettings::AccessError) return;
    const QString file_name = settings.fileName();
    QString message = QStringLiteral("Не удалось сохранить настройки «%1».").arg(file_name);
    const QString reason = WriteFailureReason(file_name);
    if (!reason.isEmpty()) message += u' ' + reason;
    throw std::runtime_error(message.toStdString());
}

// Marks a file whose values are all plain. A file without it may still hold tagged values
// written by an earlier version.
const QString kFormatKey = QStringLiteral("SettingsFormat");
constexpr int kPlainFormat = 2;

bool IsPlain(const QSettings& settings) {
    return settings.value(kFormatKey).toInt() == kPlainFormat;
}

// Rewrites every tagged value of an earlier version plainly, once, before the first write; the
// whole file is replaced by one sync, so an interrupted upgrade loses nothing.
void UpgradeToPlain(QSettings& settings) {
    if (IsPlain(settings)) return;
    for (const QString& key : settings.allKeys()) {
        const QVariant stored = settings.value(key);
        if (stored.typeId() != QMetaType::QString) continue;
        if (std::optional<SettingValue> tagged = DecodeTaggedSetting(stored.toString())) {
            settings.setValue(key, PlainValue(*tagged));
        }
    }
    settings.setValue(kFormatKey, kPlainFormat);
}

// The value a key holds: plain, or tagged in a file not yet upgraded.
SettingValue ReadValue(const QVariant& stored, bool plain_file) {
    if (!plain_file && stored.typeId() == QMetaType::QString) {
        if (std::optional<SettingValue> tagged = DecodeTaggedSetting(stored.toString())) {
            return std::move(*tagged);
        }
    }
    return ValueFromPlain(stored);
}

}  // namespace

QSettingsStore::QSettingsStore() : QSettingsStore(DefaultFileName()) {}

QSettingsStore::QSettingsStore(QString file_name) : file_name_(std::move(file_name)) {}

SettingsSection QSettingsStore::ReadSection(const std::string& section) {
    QSettings settings(file_name_, QSettings::IniFormat);
    // A damaged file counts as no settings at all, as on a first start.
    if (settings.status() != QSettings::NoError) return {};
    const bool plain_file = IsPlain(settings);
    settings.beginGroup(SectionGroup(section));
    SettingsSection values;
    for (const QString& key : settings.childKeys()) {
        values.emplace_back(SettingName(key), ReadValue(settings.value(key), plain_file));
    }
    return values;
}

void QSettingsStore::ReplaceSection(const std::string& section, const SettingsSection& values) {
    QSettings settings(file_name_, QSettings::IniFormat);
    UpgradeToPlain(settings);
    settings.beginGroup(SectionGroup(section));
    // Only the section's own values go: the sections below it (every profile below "Part")
    // stay.
    for (const QString& key : settings.childKeys()) settings.remove(key);
    for (const auto& [name, value] : values) settings.setValue(SettingKey(name), PlainValue(value));
    settings.endGroup();
    SyncOrThrow(settings);
}

void QSettingsStore::DeleteSection(const std::string& section) {
    QSettings settings(file_name_, QSettings::IniFormat);
    UpgradeToPlain(settings);
    settings.beginGroup(SectionGroup(section));
    // The groups below belong to other profiles ("shop\ru" below "shop"); a group left empty
    // is not written to the file.
    for (const QString& key : settings.childKeys()) settings.remove(key);
    settings.endGroup();
    SyncOrThrow(settings);
}

}  // namespace velmora
