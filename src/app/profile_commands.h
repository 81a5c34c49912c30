#pragma once

#include <string_view>

#include "app/main_view.h"
#include "settings/property_storage.h"
#include "settings/storage_manager.h"

namespace velmora {

// The check of a profile name that Run and Save make before anything is stored: true when
// `name` is empty (the caller decides what that means) or can be stored; otherwise adds the
// error line "Ошибка: имя части не может содержать «\» и «/»." or "Ошибка: имя части длиннее
// 255 знаков." to the log and returns false.
bool AcceptProfileName(MainView& view, std::string_view name);

// The Save command: names a profile after edPath (its selected part when there is one, else
// the whole text), adds the name to the list unless it is there in any letter case, selects
// it and saves the fields into its section through `ps_prop`. An empty edPath, or a name that
// comes out empty, does nothing; a name AcceptProfileName refuses gives its error line and
// changes nothing. Store errors propagate. True when the fields were saved.
bool SaveProfile(MainView& view, PropertyStorage& ps_prop);

// The Delete command: asks "Удалить «name»?"; on OK deletes the profile's own values (never
// the "Part" section, nor the profiles below it such as "name\ru"; store errors are ignored),
// removes the selected item and selects the first one. When `ps_prop` keeps a deleted section it
// goes back to "Part" unloaded, so that closing does not write the profile again. Cancel does
// nothing.
void DeleteProfile(MainView& view, StorageManager& re_main, PropertyStorage& ps_prop);

}  // namespace velmora
