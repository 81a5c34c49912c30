#pragma once

#include <windows.h>

#include <string>

#include "settings/settings_store.h"

namespace velmora::win32 {

// The settings store on Windows: each section is the key <path>\<section> under the root key,
// so "Part\shop" is the key "shop" inside "Part". Values are kept as RegistryValue describes.
// Every call opens the keys it needs and closes them before it returns.
class RegistryStore : public SettingsStore {
  public:
    // The program's own settings: HKEY_CURRENT_USER\Software\Kestrune\Velmora.
    RegistryStore();
    // Sections under `path` (without a leading or trailing "\") below `root`, which messages
    // call `root_name`. `root` is not owned and must stay open while the store is used.
    RegistryStore(HKEY root, std::string root_name, std::string path);

    // The section's values in the order the registry lists them (the property storages look
    // them up by name). A missing key, a value of a type or size this store does not write and
    // a section name with an empty part ("a\\b", "a\") read as absent.
    SettingsSection ReadSection(const std::string& section) override;
    // Writes the new values over the old ones, then removes the old ones not written again, so
    // a failure part way leaves no section emptied; subkeys are kept. Throws
    // std::runtime_error naming the key and giving the system's reason when the key cannot be
    // created or a value cannot be written.
    void ReplaceSection(const std::string& section, const SettingsSection& values) override;
    // Removes the key's values, and the key itself when no key lies below it: those belong to
    // other profiles. A missing key or a section name with an empty part is no error; throws
    // std::runtime_error as ReplaceSection for any other failure.
    void DeleteSection(const std::string& section) override;
    // Texts, numbers and lists each have their own value type here.
    bool KeepsKinds() const override { return true; }
    // Names the MainForm key and the reason when it cannot be opened, or when its profile list
    // is a value this store cannot read as a list (written by hand, or by another program):
    // read as absent, it would show no profiles and be replaced by an empty list.
    std::string ReadProblem() const override;

    // The key of `section` as the user sees it, e.g. "HKEY_CURRENT_USER\Software\...\Part".
    std::string KeyName(const std::string& section) const;

  private:
    HKEY root_;
    std::string root_name_;
    std::string path_;
};

}  // namespace velmora::win32
