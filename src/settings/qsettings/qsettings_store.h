#pragma once

#include <QString>

#include "settings/settings_store.h"

namespace velmora {

// The settings store on Linux: one INI file written through QSettings, readable and editable
// by a person. A section is a group, "Part\shop" the group "shop" inside "Part"; values are
// plain QSettings values (texts, numbers, lists of texts), so a value read back may come as a
// text where a number or a list was written, and the reading property decides its kind. Files
// of earlier versions, whose values carry kind tags, are read as well and rewritten plainly at
// the first write. Each call opens the file afresh and finishes with it, so nothing is held
// open between commands. Needs only Qt Core.
class QSettingsStore : public SettingsStore {
  public:
    // The current user's file, <configuration folder>/Kestrune/Velmora.ini.
    QSettingsStore();
    // The INI file at `file_name`, which need not exist yet.
    explicit QSettingsStore(QString file_name);

    // The INI file this store reads and writes.
    const QString& FileName() const { return file_name_; }

    // The section's values in no particular order. Reads as empty when the file is missing,
    // unreadable, not a regular file (never opened then: a FIFO would block) or damaged (lines
    // that are no INI, bytes that are no UTF-8, Qt's "@Variant" data, which QSettings decodes by
    // recursion and this program never writes).
    SettingsSection ReadSection(const std::string& section) override;
    // Throws std::runtime_error naming the file when it cannot be written, or when something
    // other than a regular file (a folder, a FIFO, a device) stands at its place, or when the
    // file cannot be read or is damaged: QSettings would replace it with what it understood.
    void ReplaceSection(const std::string& section, const SettingsSection& values) override;
    // Throws std::runtime_error as ReplaceSection.
    void DeleteSection(const std::string& section) override;
    // Names the file and says why it cannot be read: no permission, a file where one of its
    // folders should be, a folder or another file that is not a regular one at its place, a
    // damaged file ("файл повреждён: ...").
    // Looks at the file's type before opening it, so it never blocks.
    std::string ReadProblem() const override;

  private:
    QString file_name_;
};

}  // namespace velmora
