#pragma once

#include <string>

#include "settings/settings_store.h"

namespace velmora {

// The storage manager (reMain): the one way the property storages and the profile commands
// reach the settings store. Sections are named as the store nests them, e.g. "MainForm" or
// "Part\shop".
class StorageManager {
  public:
    // `store` must outlive the manager.
    explicit StorageManager(SettingsStore& store) : store_(store) {}

    // The section's values; empty when it is missing or unreadable.
    SettingsSection ReadSection(const std::string& section);
    // Replaces the section's values as a whole. Throws std::runtime_error from the store when
    // they cannot be stored.
    void WriteSection(const std::string& section, const SettingsSection& values);
    // Removes the section's own values, never the sections below it; a missing section is no
    // error. Errors of the store propagate.
    void DeleteSection(const std::string& section);
    // Whether the store gives values back only as the kind they were stored as.
    bool KeepsKinds() const { return store_.KeepsKinds(); }

  private:
    SettingsStore& store_;
};

}  // namespace velmora
