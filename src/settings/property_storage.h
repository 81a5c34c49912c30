#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings_store.h"
#include "settings/storage_manager.h"

namespace velmora {

// One stored property: its path name (such as "pnTop.edExt.<P>.Text"), how to read its current
// value and how to apply a stored one. `apply` ignores a value of a kind it does not take.
struct StoredProperty {
    std::string name;
    std::function<SettingValue()> read;
    std::function<void(const SettingValue&)> apply;
    std::size_t kind = 0;  // the SettingValue alternative `read` gives
    // When set, gets a value of another kind that a store keeping kinds holds, which is
    // otherwise skipped: for a property that says what it could not read.
    std::function<void(const SettingValue&)> refuse = {};
    // Runs before every load, when set: a value missing from the section then reads as what
    // `reset` leaves, not as the previous section's.
    std::function<void()> reset = {};
};

// Bindings for the three kinds of value. Each reads a stored value as its own kind: a number
// also from a text that is a whole number, a list also from one text (an empty text being the
// empty list), a text also from a list (joined with ", "); anything else is skipped on load.
StoredProperty TextProperty(std::string name, std::function<std::string()> get,
                            std::function<void(const std::string&)> set);
StoredProperty NumberProperty(std::string name, std::function<long long()> get,
                              std::function<void(long long)> set);
StoredProperty TextListProperty(std::string name, std::function<std::vector<std::string>()> get,
                                std::function<void(const std::vector<std::string>&)> set);

// A stored value as a text or a number property reads it (see above); nullopt when it
// cannot be one.
std::optional<std::string> StoredText(const SettingValue& value);
std::optional<long long> StoredNumber(const SettingValue& value);

// A property storage: keeps named properties of the window in one section of the settings.
// Starts with neither the loaded nor the saved mark set.
class PropertyStorage {
  public:
    // `manager` must outlive the storage. `properties` are loaded and saved in this order.
    PropertyStorage(StorageManager& manager, std::string section,
                    std::vector<StoredProperty> properties);

    // The section used by the next load or save.
    const std::string& Section() const { return section_; }
    void SetSection(std::string section) { section_ = std::move(section); }

    // Raised at the end of every load, also when nothing was applied. None by default.
    void SetAfterLoad(std::function<void()> handler) { after_load_ = std::move(handler); }

    // Reads the section, resets the properties that have a `reset`, and applies, in stored
    // order, each value present (missing ones and ones of an unexpected kind are skipped); raises
    // the after-load event; then sets the loaded mark and clears the saved mark. An exception from
    // the event leaves the marks.
    void LoadProperties();
    // Writes every property's current value as the whole section; then sets the saved mark
    // and clears the loaded mark. A store error propagates and leaves the marks as they were.
    void SaveProperties();
    // Writes as SaveProperties does but leaves the marks: a write before the close, which then
    // still saves.
    void WriteProperties();

    // Clears the loaded mark, so that closing saves nothing until the next load: for a
    // section that has just been deleted.
    void ForgetLoad() { loaded_ = false; }

    bool Loaded() const { return loaded_; }
    bool Saved() const { return saved_; }

  private:
    StorageManager& manager_;
    std::string section_;
    std::vector<StoredProperty> properties_;
    std::function<void()> after_load_;
    bool loaded_ = false;
    bool saved_ = false;
};

}  // namespace velmora
