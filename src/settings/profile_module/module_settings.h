#pragma once

// The window's settings as velmora-list reads them: through the profile module that the
// window's package installs, loaded only when a command asks for saved profiles, so that the
// program itself needs no Qt. POSIX only; on Windows velmora-list reads the registry itself.

#include <memory>
#include <string>
#include <vector>

#include "settings/settings_store.h"

namespace velmora {

// Where velmora-list looks for the profile module, in order, given the path of its own file:
// where the window's package installs it (found from the program's folder as the install places
// the two), then beside the program (a build folder). Only the install place when the program's
// path is unknown (empty).
std::vector<std::string> ProfileModulePlaces(const std::string& executable_path);

// The settings file `settings_file` (empty: the current user's) read through the profile module
// at the first of `places` that holds a file. The store only reads: writing throws
// std::runtime_error. A section the module cannot give reads as empty. When no place holds the
// module, or it cannot be loaded, is of another interface version or lacks a function, the store
// holds nothing and its ReadProblem says why and that the window's package is needed (naming the
// first place when none holds the module).
std::unique_ptr<SettingsStore> OpenModuleSettings(const std::vector<std::string>& places,
                                                  const std::string& settings_file = {});

}  // namespace velmora
