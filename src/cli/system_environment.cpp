#include <cstdio>
#include <memory>

#include "cli/list_command.h"
#include "cli/output_buffer.h"

#if defined(_WIN32)
#include "settings/registry/registry_store.h"
#else
#include "platform/queries.h"
#include "settings/profile_module/module_settings.h"
#endif

namespace velmora::cli {

Environment SystemEnvironment() {
    Environment environment;
#if defined(_WIN32)
    // The window's own registry key; it is only read.
    environment.open_settings = [] { return std::make_unique<win32::RegistryStore>(); };
#else
    // The window's own store and file, through the module the window's package installs; it is
    // only read, and looked for only when a command needs saved profiles.
    environment.open_settings = [] {
        return OpenModuleSettings(ProfileModulePlaces(platform::ExecutablePath()));
    };
#endif
    environment.progress_terminal = IsTerminal(stderr);
    environment.output_terminal = IsTerminal(stdout);
    return environment;
}

}  // namespace velmora::cli
