#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace velmora {

// One stored value: a text, a whole number or a list of texts.
using SettingValue = std::variant<std::string, long long, std::vector<std::string>>;

// A section's values, by name, in stored order.
using SettingsSection = std::vector<std::pair<std::string, SettingValue>>;

// Where the property storages keep their sections. Section names nest with "\": "Part" holds
// the values of "Part" itself, and "Part\shop" is a section below it.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    // The section's own values; empty when it does not exist. Unreadable or malformed data
    // reads as empty. A store that keeps no kinds may give a number back as its text, or a
    // list of one item as that item; the property storages read each value as their kind.
    virtual SettingsSection ReadSection(const std::string& section) = 0;
    // Replaces the section's own values as a whole; sections below it are kept. Throws
    // std::runtime_error with a message naming the store when the values cannot be stored.
    virtual void ReplaceSection(const std::string& section, const SettingsSection& values) = 0;
    // Removes the section's own values; the sections below it stay, as they are other
    // profiles' ("shop\ru" lies below "shop"). A section left with nothing below it goes
    // entirely. A missing section is no error; throws std::runtime_error as ReplaceSection.
    virtual void DeleteSection(const std::string& section) = 0;
    // True when every value comes back as the kind it was stored as (the registry): a value of
    // another kind was not written by the program and reads as absent. False for a store that
    // keeps only texts (an INI file), whose values each property converts to the kind it wants.
    virtual bool KeepsKinds() const { return false; }
    // Why the stored settings cannot be read, naming the store and the system's reason
    // ("не удалось прочитать файл настроек «...»: ..."); empty when they can. A store that does
    // not exist yet is readable: it holds no settings. Never blocks.
    virtual std::string ReadProblem() const { return {}; }
};

}  // namespace velmora
