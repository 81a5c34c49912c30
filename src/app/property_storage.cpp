#include "app/property_storage.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace velmora {
namespace {

// Applies `value` through `set` only when it holds a T.
template <typename T, typename Setter>
void ApplyIf(const SettingValue& value, const Setter& set) {
    if (const T* typed = std::get_if<T>(&value)) set(*typed);
}

const SettingValue* FindValue(const SettingsSection& section, const std::string& name) {
    auto it = std::find_if(section.begin(), section.end(),
                           [&name](const auto& entry) { return entry.first == name; });
    return it == section.end() ? nullptr : &it->second;
}

}  // namespace

StoredProperty TextProperty(std::string name, std::function<std::string()> get,
                            std::function<void(const std::string&)> set) {
    return {std::move(name), [get = std::move(get)]() -> SettingValue { return get(); },
            [set = std::move(set)](const SettingValue& v) { ApplyIf<std::string>(v, set); }};
}

StoredProperty NumberProperty(std::string name, std::function<long long()> get,
                              std::function<void(long long)> set) {
    return {std::move(name), [get = std::move(get)]() -> SettingValue { return get(); },
            [set = std::move(set)](const SettingValue& v) { ApplyIf<long long>(v, set); }};
}

StoredProperty TextListProperty(std::string name, std::function<std::vector<std::string>()> get,
                                std::function<void(const std::vector<std::string>&)> set) {
    return {std::move(name), [get = std::move(get)]() -> SettingValue { return get(); },
            [set = std::move(set)](const SettingValue& v) {
                ApplyIf<std::vector<std::string>>(v, set);
            }};
}

PropertyStorage::PropertyStorage(StorageManager& manager, std::string section,
                                 std::vector<StoredProperty> properties)
    : manager_(manager), section_(std::move(section)), properties_(std::move(properties)) {}

void PropertyStorage::LoadProperties() {
    const SettingsSection values = manager_.ReadSection(section_);
    for (const StoredProperty& property : properties_) {
        if (const SettingValue* value = FindValue(values, property.name)) property.apply(*value);
    }
    if (after_load_) after_load_();
    loaded_ = true;
    saved_ = false;
}

void PropertyStorage::SaveProperties() {
    SettingsSection values;
    values.reserve(properties_.size());
    for (const StoredProperty& property : properties_) {
        values.emplace_back(property.name, property.read());
    }
    manager_.WriteSection(section_, values);
    saved_ = true;
    loaded_ = false;
}

}  // namespace velmora
