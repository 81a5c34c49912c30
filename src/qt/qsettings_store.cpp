#include "qt/qsettings_store.h"

#include <QSaveFile>
#include <QSettings>
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "qt/app_identity.h"
#include "qt/setting_codec.h"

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

}  // namespace

QSettingsStore::QSettingsStore() : QSettingsStore(DefaultFileName()) {}

QSettingsStore::QSettingsStore(QString file_name) : file_name_(std::move(file_name)) {}

SettingsSection QSettingsStore::ReadSection(const std::string& section) {
    QSettings settings(file_name_, QSettings::IniFormat);
    // A damaged file counts as no settings at all, as on a first start.
    if (settings.status() != QSettings::NoError) return {};
    settings.beginGroup(SectionGroup(section));
    std::vector<std::pair<int, std::pair<std::string, SettingValue>>> found;
    for (const QString& key : settings.childKeys()) {
        const QVariant stored = settings.value(key);
        if (stored.typeId() != QMetaType::QString) continue;
        std::optional<StoredSetting> setting = DecodeSetting(stored.toString());
        if (!setting) continue;
        found.push_back({setting->position, {SettingName(key), std::move(setting->value)}});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    SettingsSection values;
    for (auto& entry : found) values.push_back(std::move(entry.second));
    return values;
}

void QSettingsStore::ReplaceSection(const std::string& section, const SettingsSection& values) {
    QSettings settings(file_name_, QSettings::IniFormat);
    settings.beginGroup(SectionGroup(section));
    // Only the section's own values go: the sections below it (every profile below "Part")
    // stay.
    for (const QString& key : settings.childKeys()) settings.remove(key);
    int position = 0;
    for (const auto& [name, value] : values) {
        settings.setValue(SettingKey(name), EncodeSetting({position++, value}));
    }
    settings.endGroup();
    SyncOrThrow(settings);
}

void QSettingsStore::DeleteSection(const std::string& section) {
    QSettings settings(file_name_, QSettings::IniFormat);
    settings.remove(SectionGroup(section));
    SyncOrThrow(settings);
}

}  // namespace velmora
