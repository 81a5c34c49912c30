#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace velmora::win32 {

// Owners for the handles the window holds: each closes its handle with
// the one call that releases it.

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
using UniqueHfont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;

struct IconDestroyer {
    void operator()(HICON icon) const noexcept { DestroyIcon(icon); }
};
using UniqueHicon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroyer>;

}  // namespace velmora::win32
