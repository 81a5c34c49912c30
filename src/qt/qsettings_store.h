#pragma once

#include <QString>

#include "app/settings_store.h"

namespace velmora {

// The settings store on Linux: one INI file written through QSettings. A section is a group,
// "Part\shop" the group "shop" inside "Part". Each call opens the file afresh and finishes
// with it, so nothing is held open between commands.
class QSettingsStore : public SettingsStore {
  public:
    // The current user's file, <configuration folder>/Kestrune/Velmora.ini.
    QSettingsStore();
    // The INI file at `file_name`, which need not exist yet.
    explicit QSettingsStore(QString file_name);

    // The INI file this store reads and writes.
    const QString& FileName() const { return file_name_; }

    // Reads as empty when the file is missing, unreadable or malformed.
    SettingsSection ReadSection(const std::string& section) override;
    // Throws std::runtime_error naming the file when it cannot be written.
    void ReplaceSection(const std::string& section, const SettingsSection& values) override;
    // Throws std::runtime_error naming the file when it cannot be written.
    void DeleteSection(const std::string& section) override;

  private:
    QString file_name_;
};

}  // namespace velmora
