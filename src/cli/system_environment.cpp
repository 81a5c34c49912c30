#include <cstdio>
#include <memory>

#include "cli/list_command.h"
#include "cli/output_buffer.h"

#if defined(VELMORA_CLI_PROFILES) && defined(_WIN32)
#include "settings/registry/registry_store.h"
#elif defined(VELMORA_CLI_PROFILES)
#include "settings/qsettings/qsettings_store.h"
#endif

namespace velmora::cli {

Environment SystemEnvironment() {
    Environment environment;
#if defined(VELMORA_CLI_PROFILES) && defined(_WIN32)
    // The window's own registry key; it is only read.
    environment.open_settings = [] { return std::make_unique<win32::RegistryStore>(); };
#elif defined(VELMORA_CLI_PROFILES)
    // The window's own store and file; it is only read.
    environment.open_settings = [] { return std::make_unique<QSettingsStore>(); };
#endif
    environment.progress_terminal = IsTerminal(stderr);
    environment.output_terminal = IsTerminal(stdout);
    return environment;
}

}  // namespace velmora::cli
