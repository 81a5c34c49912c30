#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace velmora::win32 {

// Owns an open registry key and closes it with RegCloseKey.
struct RegKeyCloser {
    void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
using UniqueHkey = std::unique_ptr<std::remove_pointer_t<HKEY>, RegKeyCloser>;

}  // namespace velmora::win32
