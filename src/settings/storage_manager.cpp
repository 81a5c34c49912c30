/*
 * Passes section reads, writes and deletions straight to the store held by reference, keeping no
 * copy, so the store's exceptions reach the caller.
 */
#include "settings/storage_manager.h"

#include <string>

namespace velmora {

SettingsSection StorageManager::ReadSection(const std::string& section) {
    return store_.ReadSection(section);
}

void StorageManager::WriteSection(const std::string& section, const SettingsSection& values) {
    store_.ReplaceSection(section, values);
}

void StorageManager::DeleteSection(const std::string& section) { store_.DeleteSection(section); }

}  // namespace velmora
