#include "settings/saved_profiles.h"

#include <utility>

#include "settings/property_storage.h"
#include "settings/storage_manager.h"
#include "text/caseless_text.h"

namespace velmora {
namespace {

// Properties bound to plain variables, so each value is read with the same rules of kind as
// the window's storages apply.
StoredProperty BoundText(const char* name, std::string& text) {
    return TextProperty(
        name, [&text] { return text; }, [&text](const std::string& stored) { text = stored; });
}

std::vector<std::string> ProfileNames(StorageManager& manager) {
    std::vector<std::string> names;
    std::vector<StoredProperty> properties;
    properties.push_back(TextListProperty(
        kProfileItemsName, [&names] { return names; },
        [&names](const std::vector<std::string>& items) { names = items; }));
    PropertyStorage(manager, std::string(kMainFormSection), std::move(properties)).LoadProperties();
    return names;
}

SavedProfile LoadProfile(StorageManager& manager, const std::string& name) {
    SavedProfile profile{name, {}};
    ProfileFields& fields = profile.fields;
    std::vector<StoredProperty> properties;
    properties.push_back(BoundText(kExtName, fields.extension));
    properties.push_back(BoundText(kFileName, fields.file_name));
    properties.push_back(BoundText(kPathName, fields.folder));
    properties.push_back(BoundText(kSiteName, fields.site_url));
    for (StoredProperty& option : OptionProperties(profile.options, profile.unread_options)) {
        properties.push_back(std::move(option));
    }
    PropertyStorage(manager, ProfileSection(name), std::move(properties)).LoadProperties();
    FillEmptyDefaults(fields);
    return profile;
}

}  // namespace

std::vector<SavedProfile> ReadSavedProfiles(SettingsStore& store) {
    StorageManager manager(store);
    std::vector<SavedProfile> profiles;
    for (const std::string& name : ProfileNames(manager)) {
        profiles.push_back(LoadProfile(manager, name));
    }
    return profiles;
}

std::optional<SavedProfile> FindSavedProfile(SettingsStore& store, std::string_view name) {
    StorageManager manager(store);
    const std::vector<std::string> names = ProfileNames(manager);
    const int index = FindIgnoreCase(names, name);
    if (index < 0) return std::nullopt;
    return LoadProfile(manager, names[static_cast<std::size_t>(index)]);
}

}  // namespace velmora
