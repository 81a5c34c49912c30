// The profile module: the window's own settings store, loaded by velmora-list only when a
// command asks for saved profiles, so the program itself starts without Qt.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "settings/profile_module/profile_module_abi.h"
#include "settings/qsettings/qsettings_store.h"
#include "settings/section_text.h"

#define VELMORA_PROFILES_EXPORT __attribute__((visibility("default")))

namespace velmora::profile_module {
namespace {

QSettingsStore StoreOf(const char* file_name) {
    if (file_name == nullptr) return QSettingsStore();
    return QSettingsStore(QString::fromUtf8(file_name));
}

// Hands `bytes` over in a block of the C library's heap, which velmora_profiles_free gives
// back: the caller may have been built with another C++ library.
int GiveAway(const std::string& bytes, char** text, size_t* size) {
    *text = static_cast<char*>(std::malloc(bytes.size() + 1));
    if (*text == nullptr) return 1;
    std::memcpy(*text, bytes.data(), bytes.size());
    (*text)[bytes.size()] = '\0';
    *size = bytes.size();
    return 0;
}

// No exception may leave the module: the caller is C as far as the module knows.
template <typename Read>
int Answer(Read read, char** text, size_t* size) noexcept {
    *text = nullptr;
    *size = 0;
    try {
        return GiveAway(read(), text, size);
    } catch (...) {
        return 1;
    }
}

}  // namespace
}  // namespace velmora::profile_module

extern "C" {

VELMORA_PROFILES_EXPORT int velmora_profiles_abi_version(void) {
    return velmora::profile_module::kAbiVersion;
}

VELMORA_PROFILES_EXPORT int velmora_profiles_read_section(const char* file_name,
                                                          const char* section, char** text,
                                                          size_t* size) {
    namespace module = velmora::profile_module;
    return module::Answer(
        [&] { return velmora::SectionToText(module::StoreOf(file_name).ReadSection(section)); },
        text, size);
}

VELMORA_PROFILES_EXPORT int velmora_profiles_read_problem(const char* file_name, char** text,
                                                          size_t* size) {
    namespace module = velmora::profile_module;
    return module::Answer([&] { return module::StoreOf(file_name).ReadProblem(); }, text, size);
}

VELMORA_PROFILES_EXPORT void velmora_profiles_free(char* text) { std::free(text); }
}
