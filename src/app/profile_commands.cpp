#include "app/profile_commands.h"

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "app/confirm_warning.h"
#include "app/form_storages.h"
#include "app/profile_name.h"
#include "run/log_line.h"
#include "settings/profile_layout.h"
#include "text/caseless_text.h"
#include "text/text.h"
#include "texts/window.h"

namespace velmora {
namespace {

constexpr const char* kSeparatorInName = texts::kSeparatorInPartName;
constexpr const char* kNameTooLong = texts::kPartNameTooLong;

}  // namespace

bool AcceptProfileName(MainView& view, std::string_view name) {
    switch (CheckProfileName(name)) {
        case ProfileNameFault::kSeparator:
            view.AddLogLine(ErrorLine(kSeparatorInName));
            return false;
        case ProfileNameFault::kTooLong:
            view.AddLogLine(ErrorLine(
                FillTemplate(kNameTooLong, {static_cast<long long>(kMaxProfileNameUnits)})));
            return false;
        case ProfileNameFault::kNone:
        case ProfileNameFault::kEmpty:
            break;
    }
    return true;
}

bool SaveProfile(MainView& view, PropertyStorage& ps_prop) {
    const std::string path = view.FieldText(Field::kPath);
    if (path.empty()) return false;
    const std::string selected = view.SelectedPathText();
    const std::string name = ProfileNameFromFolder(selected.empty() ? path : selected);
    // A folder text of only ":" would make a nameless profile whose section is the group
    // holding every profile.
    if (name.empty()) return false;
    // A folder of 300 characters would name a profile the registry cannot hold.
    if (!AcceptProfileName(view, name)) return false;
    std::vector<std::string> items = view.PartItems();
    int index = FindIgnoreCase(items, name);
    if (index < 0) {
        items.push_back(name);
        view.SetPartItems(items);
        index = static_cast<int>(items.size()) - 1;
    }
    view.SetPartIndex(index);
    ps_prop.SetSection(ProfileSection(view.PartText()));
    ps_prop.SaveProperties();
    return true;
}

void DeleteProfile(MainView& view, StorageManager& re_main, PropertyStorage& ps_prop) {
    const std::string name = view.PartText();
    if (!ConfirmWarning(view, texts::kConfirmDelete, {name})) return;
    if (!name.empty()) {
        const std::string section = ProfileSection(name);
        // Only this profile's values go: psProp at a profile below it keeps its section.
        if (ps_prop.Section() == section) {
            ps_prop.SetSection(std::string(kPartSection));
            ps_prop.ForgetLoad();
        }
        try {
            re_main.DeleteSection(section);
        } catch (const std::exception&) {
            // The profile leaves the list even when its section cannot be removed: a stale
            // section is harmless, and the user asked for the name to go.
        }
    }
    const int index = view.PartIndex();
    std::vector<std::string> items = view.PartItems();
    if (index >= 0 && static_cast<std::size_t>(index) < items.size()) {
        items.erase(items.begin() + index);
        view.SetPartItems(items);
    }
    view.SetPartIndex(0);
}

}  // namespace velmora
