#include "settings/property_storage.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

namespace velmora {
namespace {

// A store that keeps no kinds (a plain INI file) gives back texts and lists of any length;
// each property reads the kind it wants and skips what cannot be one.

std::optional<std::string> AsText(const SettingValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    // An unquoted "a, b" in a settings file edited by hand reads as a list.
    if (const auto* items = std::get_if<std::vector<std::string>>(&value)) {
        std::string joined;
        for (std::size_t i = 0; i < items->size(); ++i) joined += (i > 0 ? ", " : "") + (*items)[i];
        return joined;
    }
    return std::nullopt;
}

std::optional<long long> AsNumber(const SettingValue& value) {
    if (const auto* number = std::get_if<long long>(&value)) return *number;
    const auto* text = std::get_if<std::string>(&value);
    if (text == nullptr || text->empty()) return std::nullopt;
    const char* begin = text->data() + (text->front() == '+' ? 1 : 0);
    const char* end = text->data() + text->size();
    long long number = 0;
    const auto [stop, error] = std::from_chars(begin, end, number);
    if (error != std::errc() || stop != end) return std::nullopt;
    return number;
}

// A list of one text reads back as that text; an empty text is the empty list.
std::optional<std::vector<std::string>> AsTextList(const SettingValue& value) {
    if (const auto* items = std::get_if<std::vector<std::string>>(&value)) return *items;
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (text->empty()) return std::vector<std::string>{};
        return std::vector<std::string>{*text};
    }
    return std::nullopt;
}

template <typename Convert, typename Setter>
void ApplyAs(const SettingValue& value, const Convert& convert, const Setter& set) {
    if (auto typed = convert(value)) set(*typed);
}

template <typename Value>
std::size_t KindOf() {
    return SettingValue(std::in_place_type<Value>).index();
}

const SettingValue* FindValue(const SettingsSection& section, const std::string& name) {
    auto it = std::find_if(section.begin(), section.end(),
                           [&name](const auto& entry) { return entry.first == name; });
    return it == section.end() ? nullptr : &it->second;
}

}  // namespace

std::optional<std::string> StoredText(const SettingValue& value) { return AsText(value); }

std::optional<long long> StoredNumber(const SettingValue& value) { return AsNumber(value); }

StoredProperty TextProperty(std::string name, std::function<std::string()> get,
                            std::function<void(const std::string&)> set) {
    return {std::move(name), [get = std::move(get)]() -> SettingValue { return get(); },
            [set = std::move(set)](const SettingValue& v) { ApplyAs(v, AsText, set); },
            KindOf<std::string>()};
}

StoredProperty NumberProperty(std::string name, std::function<long long()> get,
                              std::function<void(long long)> set) {
    return {std::move(name), [get = std::move(get)]() -> SettingValue { return get(); },
            [set = std::move(set)](const SettingValue& v) { ApplyAs(v, AsNumber, set); },
            KindOf<long long>()};
}

StoredProperty TextListProperty(std::string name, std::function<std::vector<std::string>()> get,
                                std::function<void(const std::vector<std::string>&)> set) {
    return {std::move(name), [get = std::move(get)]() -> SettingValue { return get(); },
            [set = std::move(set)](const SettingValue& v) { ApplyAs(v, AsTextList, set); },
            KindOf<std::vector<std::string>>()};
}

PropertyStorage::PropertyStorage(StorageManager& manager, std::string section,
                                 std::vector<StoredProperty> properties)
    : manager_(manager), section_(std::move(section)), properties_(std::move(properties)) {}

void PropertyStorage::LoadProperties() {
    const SettingsSection values = manager_.ReadSection(section_);
    const bool kinds_kept = manager_.KeepsKinds();
    for (const StoredProperty& property : properties_) {
        if (property.reset) property.reset();
    }
    for (const StoredProperty& property : properties_) {
        const SettingValue* value = FindValue(values, property.name);
        if (value == nullptr) continue;
        // In a store that keeps kinds, a value of another kind was put there by someone else.
        if (kinds_kept && value->index() != property.kind) {
            if (property.refuse) property.refuse(*value);
            continue;
        }
        property.apply(*value);
    }
    if (after_load_) after_load_();
    loaded_ = true;
    saved_ = false;
}

void PropertyStorage::SaveProperties() {
    WriteProperties();
    saved_ = true;
    loaded_ = false;
}

void PropertyStorage::WriteProperties() {
    SettingsSection values;
    values.reserve(properties_.size());
    for (const StoredProperty& property : properties_) {
        values.emplace_back(property.name, property.read());
    }
    manager_.WriteSection(section_, values);
}

}  // namespace velmora
