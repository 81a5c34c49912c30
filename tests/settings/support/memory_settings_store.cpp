#include "settings/support/memory_settings_store.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace velmora::testing {

SettingsSection MemorySettingsStore::ReadSection(const std::string& section) {
    calls_.push_back("read " + section);
    auto it = sections_.find(section);
    return it == sections_.end() ? SettingsSection{} : it->second;
}

void MemorySettingsStore::ReplaceSection(const std::string& section,
                                         const SettingsSection& values) {
    calls_.push_back("replace " + section);
    if (fail_every_replace_ || failing_sections_.count(section) != 0) {
        throw std::runtime_error("Не удалось сохранить настройки «" + section + "».");
    }
    sections_[section] = values;
}

void MemorySettingsStore::DeleteSection(const std::string& section) {
    calls_.push_back("delete " + section);
    if (fail_every_delete_) throw std::runtime_error("Не удалось удалить «" + section + "».");
    sections_.erase(section);
}

void MemorySettingsStore::Put(const std::string& section, SettingsSection values) {
    sections_[section] = std::move(values);
}

bool MemorySettingsStore::Has(const std::string& section) const {
    return sections_.count(section) != 0;
}

std::optional<SettingValue> MemorySettingsStore::Value(const std::string& section,
                                                       const std::string& name) const {
    auto it = sections_.find(section);
    if (it == sections_.end()) return std::nullopt;
    auto value = std::find_if(it->second.begin(), it->second.end(),
                              [&name](const auto& entry) { return entry.first == name; });
    if (value == it->second.end()) return std::nullopt;
    return value->second;
}

std::vector<std::string> MemorySettingsStore::SectionNames() const {
    std::vector<std::string> names;
    for (const auto& entry : sections_) names.push_back(entry.first);
    return names;
}

}  // namespace velmora::testing
