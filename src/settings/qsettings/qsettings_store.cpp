#include "settings/qsettings/qsettings_store.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "settings/profile_layout.h"
#include "settings/qsettings/setting_codec.h"
#include "texts/settings.h"

namespace velmora {
namespace {

// Where QSettings keeps a user's INI file, found without asking QSettings: made for the
// organisation and application, it would read the file at once, and a FIFO there would block.
QString DefaultFileName() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           QString::fromUtf8(kOrganizationName) + u'/' + QString::fromUtf8(kApplicationName) +
           QStringLiteral(".ini");
}

// Why what stands at `file_name` is no settings file QSettings may open; empty for a regular
// file or none. QSettings opens the file it reads, and opening a FIFO waits for a writer that
// may never come: only its type is asked, which never blocks.
QString NotRegularReason(const std::filesystem::file_status& status) {
    if (std::filesystem::is_directory(status)) return QString::fromUtf8(texts::kIniIsFolder);
    if (status.type() == std::filesystem::file_type::not_found ||
        std::filesystem::is_regular_file(status)) {
        return {};
    }
    return QString::fromUtf8(texts::kIniIsOther);
}

// What QSettings last found of a file's state (size and time), by file name.
struct ParsedState {
    qint64 size = -1;
    QDateTime modified;
    bool malformed = false;
};

// Whether QSettings found lines that are no INI (binary junk, a section header left open, a
// line without "="). It parses a section's lines only when one of them is first asked for, so
// every key is asked for before its status says anything. It also keeps what it parsed of a
// file for the whole process and parses it again only when the file's size or time changed:
// only the first reader of a state hears of a FormatError, so the verdict is kept beside it.
bool IsMalformed(QSettings& settings) {
    static std::mutex mutex;
    static std::map<QString, ParsedState> seen;
    settings.allKeys();
    const QFileInfo info(settings.fileName());
    const std::lock_guard lock(mutex);
    ParsedState& state = seen[info.absoluteFilePath()];
    const bool same_state = state.size == info.size() && state.modified == info.lastModified();
    if (settings.status() == QSettings::FormatError || !same_state) {
        state = {info.size(), info.lastModified(), settings.status() == QSettings::FormatError};
    }
    return state.malformed;
}

// Whether a value, or an item of a list, holds "@Variant(...)": Qt data that QSettings decodes
// as it parses the section, by recursion, so a list nested a hundred thousand levels deep
// overflows the stack. This program writes none (a text starting with "@" is written "@@"), so
// the value is looked for in the file's text, before QSettings sees it: after the "=" or a
// list's "," with only blanks or a quote between.
bool HoldsVariantData(QStringView text) {
    static const QString kVariant = QStringLiteral("@Variant(");
    for (qsizetype at = text.indexOf(kVariant); at >= 0; at = text.indexOf(kVariant, at + 1)) {
        qsizetype before = at - 1;
        while (before >= 0 &&
               (text[before] == u' ' || text[before] == u'\t' || text[before] == u'"')) {
            --before;
        }
        if (before >= 0 && (text[before] == u'=' || text[before] == u',')) return true;
    }
    return false;
}

// Why the file cannot be read; empty when it can, or when it does not exist yet (no settings
// have been saved). A file where one of its folders should be is no missing file.
QString UnreadableReason(const QString& file_name) {
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::status(std::filesystem::path(file_name.toStdU16String()), error);
    if (error == std::errc::no_such_file_or_directory) return {};
    if (error) return QString::fromStdString(error.message());
    if (QString reason = NotRegularReason(status); !reason.isEmpty()) return reason;
    QFile file(file_name);  // a regular file: opening it does not block
    if (!file.open(QIODevice::ReadOnly)) return file.errorString();
    // QSettings reads other bytes as U+FFFD and would write that back in their place.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(file.readAll());
    if (utf8.hasError()) return QString::fromUtf8(texts::kIniNotUtf8);
    if (HoldsVariantData(text)) return QString::fromUtf8(texts::kIniVariant);
    QSettings settings(file_name, QSettings::IniFormat);
    if (IsMalformed(settings)) return QString::fromUtf8(texts::kIniMalformed);
    return {};
}

// Before QSettings opens the file to merge it into a write. A folder or a FIFO at its place is
// refused with the same message as a failed write; so is a file that cannot be read or holds
// lines QSettings cannot parse, which it would replace by what it understood, losing the rest
// (all the profiles, when the file cannot be read at all).
void ThrowIfNotWritable(const QString& file_name) {
    const QString reason = UnreadableReason(file_name);
    if (reason.isEmpty()) return;
    throw std::runtime_error(
        QString::fromUtf8(texts::kIniNotWritable).arg(file_name, reason).toStdString());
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
    QString message = QString::fromUtf8(texts::kIniNotSaved).arg(file_name);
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

std::string QSettingsStore::ReadProblem() const {
    const QString reason = UnreadableReason(file_name_);
    if (reason.isEmpty()) return {};
    return QString::fromUtf8(texts::kIniNotRead).arg(file_name_, reason).toStdString();
}

SettingsSection QSettingsStore::ReadSection(const std::string& section) {
    // An unreadable or damaged file counts as no settings, as on a first start (ReadProblem
    // says why). A file that is not regular is never opened: a FIFO would block.
    if (!UnreadableReason(file_name_).isEmpty()) return {};
    QSettings settings(file_name_, QSettings::IniFormat);
    if (IsMalformed(settings)) return {};  // damaged since it was looked at
    const bool plain_file = IsPlain(settings);
    settings.beginGroup(SectionGroup(section));
    SettingsSection values;
    for (const QString& key : settings.childKeys()) {
        values.emplace_back(SettingName(key), ReadValue(settings.value(key), plain_file));
    }
    return values;
}

void QSettingsStore::ReplaceSection(const std::string& section, const SettingsSection& values) {
    ThrowIfNotWritable(file_name_);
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
    ThrowIfNotWritable(file_name_);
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
