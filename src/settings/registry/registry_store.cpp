#include "settings/registry/registry_store.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

#include "platform/utf16.h"
#include "platform/windows_error.h"
#include "settings/profile_layout.h"
#include "settings/registry/registry_key.h"
#include "settings/registry/registry_value.h"
#include "text/text.h"
#include "texts/settings.h"

namespace velmora::win32 {
namespace {

// An empty part would make the key name mean another key ("Part\" is "Part" to the registry,
// and deleting it would delete every profile), so such sections name no key at all.
bool HasEmptyPart(const std::string& section) {
    if (section.empty() || section.front() == '\\' || section.back() == '\\') return true;
    return section.find("\\\\") != std::string::npos;
}

bool IsMissing(LSTATUS status) {
    return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND;
}

// Unknown counts as some: a key is removed only when nothing can lie below it.
DWORD SubkeyCount(HKEY key) {
    DWORD count = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        return 1;
    }
    return count;
}

std::runtime_error StoreError(const std::string& key_name, LSTATUS status) {
    return std::runtime_error(
        FillTemplate(texts::kRegistryNotSaved,
                     {key_name, platform::SystemMessage(static_cast<unsigned long>(status))}));
}

std::optional<RegistryValue> QueryValue(HKEY key, const std::wstring& name, DWORD type,
                                        DWORD size) {
    RegistryValue value{type, std::vector<std::uint8_t>(size)};
    // The value may grow between the enumeration and the read; take its new size once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        DWORD read_type = 0;
        DWORD read_size = static_cast<DWORD>(value.data.size());
        const LSTATUS status =
            RegQueryValueExW(key, name.c_str(), nullptr, &read_type, value.data.data(), &read_size);
        if (status == ERROR_SUCCESS) {
            value.type = read_type;
            value.data.resize(read_size);
            return value;
        }
        if (status != ERROR_MORE_DATA) return std::nullopt;
        value.data.resize(read_size);
    }
    return std::nullopt;
}

std::vector<std::wstring> ValueNames(HKEY key) {
    DWORD count = 0;
    DWORD longest_name = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                         &longest_name, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        return {};
    }
    std::vector<std::wstring> names;
    std::wstring buffer(longest_name + 1, L'\0');
    for (DWORD i = 0; i < count; ++i) {
        DWORD length = static_cast<DWORD>(buffer.size());
        if (RegEnumValueW(key, i, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            continue;
        }
        names.emplace_back(buffer.data(), length);
    }
    return names;
}

}  // namespace

RegistryStore::RegistryStore()
    : RegistryStore(HKEY_CURRENT_USER, "HKEY_CURRENT_USER", kSettingsPath) {}

RegistryStore::RegistryStore(HKEY root, std::string root_name, std::string path)
    : root_(root), root_name_(std::move(root_name)), path_(std::move(path)) {}

std::string RegistryStore::ReadProblem() const {
    const std::string section(kMainFormSection);
    HKEY opened = nullptr;
    const LSTATUS status =
        RegOpenKeyExW(root_, ToWide(path_ + "\\" + section).c_str(), 0, KEY_QUERY_VALUE, &opened);
    if (IsMissing(status)) return {};
    if (status != ERROR_SUCCESS) {
        return FillTemplate(
            texts::kRegistryNotRead,
            {KeyName(section), platform::SystemMessage(static_cast<unsigned long>(status))});
    }
    const UniqueHkey key(opened);
    const std::wstring name = ToWide(kProfileItemsName);
    DWORD type = 0;
    DWORD size = 0;
    if (IsMissing(RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size))) {
        return {};
    }
    // Only a list is the profile list: anything else would read as none, and the window would
    // write an empty list over it at close.
    const std::optional<RegistryValue> stored = QueryValue(key.get(), name, type, size);
    const std::optional<SettingValue> value = stored ? DecodeRegistryValue(*stored) : std::nullopt;
    if (value && std::holds_alternative<std::vector<std::string>>(*value)) return {};
    return FillTemplate(texts::kRegistryNotList, {KeyName(section), kProfileItemsName});
}

std::string RegistryStore::KeyName(const std::string& section) const {
    return root_name_ + "\\" + path_ + "\\" + section;
}

SettingsSection RegistryStore::ReadSection(const std::string& section) {
    if (HasEmptyPart(section)) return {};
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root_, ToWide(path_ + "\\" + section).c_str(), 0, KEY_QUERY_VALUE, &opened) !=
        ERROR_SUCCESS) {
        return {};
    }
    const UniqueHkey key(opened);
    SettingsSection values;
    for (const std::wstring& name : ValueNames(key.get())) {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS) {
            continue;
        }
        const std::optional<RegistryValue> stored = QueryValue(key.get(), name, type, size);
        if (!stored) continue;
        if (std::optional<SettingValue> value = DecodeRegistryValue(*stored)) {
            values.emplace_back(FromWide(name), std::move(*value));
        }
    }
    return values;
}

void RegistryStore::ReplaceSection(const std::string& section, const SettingsSection& values) {
    if (HasEmptyPart(section)) {
        throw StoreError(KeyName(section), ERROR_INVALID_NAME);
    }
    HKEY created = nullptr;
    const LSTATUS status =
        RegCreateKeyExW(root_, ToWide(path_ + "\\" + section).c_str(), 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &created, nullptr);
    if (status != ERROR_SUCCESS) throw StoreError(KeyName(section), status);
    const UniqueHkey key(created);

    std::vector<std::wstring> written;
    for (const auto& [name, value] : values) {
        const RegistryValue stored = EncodeRegistryValue(value);
        std::wstring wide_name = ToWide(name);
        const LSTATUS set =
            RegSetValueExW(key.get(), wide_name.c_str(), 0, stored.type, stored.data.data(),
                           static_cast<DWORD>(stored.data.size()));
        if (set != ERROR_SUCCESS) throw StoreError(KeyName(section), set);
        written.push_back(std::move(wide_name));
    }
    for (const std::wstring& name : ValueNames(key.get())) {
        bool kept = false;
        for (const std::wstring& new_name : written) {
            // Value names are compared without regard to letter case by the registry itself.
            if (CompareStringOrdinal(name.c_str(), -1, new_name.c_str(), -1, TRUE) == CSTR_EQUAL) {
                kept = true;
                break;
            }
        }
        if (kept) continue;
        const LSTATUS removed = RegDeleteValueW(key.get(), name.c_str());
        if (removed != ERROR_SUCCESS && removed != ERROR_FILE_NOT_FOUND) {
            throw StoreError(KeyName(section), removed);
        }
    }
}

void RegistryStore::DeleteSection(const std::string& section) {
    if (HasEmptyPart(section)) return;
    const std::wstring key_path = ToWide(path_ + "\\" + section);
    HKEY opened = nullptr;
    const LSTATUS status =
        RegOpenKeyExW(root_, key_path.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &opened);
    if (IsMissing(status)) return;
    if (status != ERROR_SUCCESS) throw StoreError(KeyName(section), status);
    UniqueHkey key(opened);
    for (const std::wstring& name : ValueNames(key.get())) {
        const LSTATUS removed = RegDeleteValueW(key.get(), name.c_str());
        if (removed != ERROR_SUCCESS && !IsMissing(removed)) {
            throw StoreError(KeyName(section), removed);
        }
    }
    // Keys below are other profiles' ("shop\ru" below "shop"): the key stays for them.
    if (SubkeyCount(key.get()) != 0) return;
    key.reset();
    const LSTATUS deleted = RegDeleteKeyW(root_, key_path.c_str());
    if (deleted != ERROR_SUCCESS && !IsMissing(deleted)) {
        throw StoreError(KeyName(section), deleted);
    }
}

}  // namespace velmora::win32
