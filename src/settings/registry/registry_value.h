#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "settings/settings_store.h"

namespace velmora::win32 {

// How one setting is held in a registry value.
//   text       REG_SZ, UTF-16 with its terminating NUL;
//   number     REG_DWORD when it fits a signed 32-bit number, else REG_QWORD (signed 64-bit);
//   text list  REG_MULTI_SZ in which every item starts with an apostrophe, so that an empty
//              item is not taken for the list's end: ["a", ""] is "'a" NUL "'" NUL NUL, and the
//              empty list is a single NUL.
struct RegistryValue {
    std::uint32_t type = 0;  // REG_SZ, REG_DWORD, REG_QWORD or REG_MULTI_SZ
    std::vector<std::uint8_t> data;
    bool operator==(const RegistryValue&) const = default;
};

RegistryValue EncodeRegistryValue(const SettingValue& value);
// The setting a stored value holds; nothing when its type is not one of the four above or its
// data does not have that type's size or form (an odd byte count, an item without the
// apostrophe, ...).
std::optional<SettingValue> DecodeRegistryValue(const RegistryValue& value);

}  // namespace velmora::win32
