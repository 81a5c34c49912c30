#include "settings/registry/registry_fixture.h"

#include <atomic>

#include "platform/utf16.h"

namespace velmora::testing {
namespace {

std::atomic<int> next_key{0};

}  // namespace

ScratchRegistryKey::ScratchRegistryKey()
    : path_("Software\\Kestrune\\VelmoraTests\\" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(next_key++)) {
    RegDeleteTreeW(HKEY_CURRENT_USER, ToWide(path_).c_str());
}

ScratchRegistryKey::~ScratchRegistryKey() {
    RegDeleteTreeW(HKEY_CURRENT_USER, ToWide(path_).c_str());
}

}  // namespace velmora::testing
