#pragma once

#include <string>
#include <string_view>

#include "app/settings_store.h"

namespace velmora {

// Root path of the program's settings; the Windows store keeps it below HKEY_CURRENT_USER.
// Stores that are already scoped to the program (QSettings with organisation "Kestrune" and
// application "Velmora") imply it.
inline constexpr std::string_view kSettingsPath = "Software\\Kestrune\\Velmora";

// The storage manager (reMain): the one way the property storages and the profile commands
// reach the settings store. Sections are named below Path(), e.g. "MainForm" or "Part\shop".
class StorageManager {
  public:
    // `store` must outlive the manager.
    explicit StorageManager(SettingsStore& store, std::string path = std::string(kSettingsPath));

    // The root path of every section, "Software\Kestrune\Velmora" unless given otherwise.
    const std::string& Path() const { return path_; }

    // The section's values; empty when it is missing or unreadable.
    SettingsSection ReadSection(const std::string& section);
    // Replaces the section's values as a whole. Throws std::runtime_error from the store when
    // they cannot be stored.
    void WriteSection(const std::string& section, const SettingsSection& values);
    // Removes the section and the sections below it; a missing section is no error. Errors
    // of the store propagate.
    void DeleteSection(const std::string& section);
    // Whether the store gives values back only as the kind they were stored as.
    bool KeepsKinds() const { return store_.KeepsKinds(); }

  private:
    SettingsStore& store_;
    std::string path_;
};

}  // namespace velmora
