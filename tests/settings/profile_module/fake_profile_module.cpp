// Stand-ins for a profile module that cannot be used: one of another interface version, one
// that exports the version alone. Each is built as a module of its own.

#include "settings/profile_module/profile_module_abi.h"

extern "C" {

__attribute__((visibility("default"))) int velmora_profiles_abi_version(void) {
    return velmora::profile_module::kAbiVersion + VELMORA_FAKE_VERSION_STEP;
}
}
