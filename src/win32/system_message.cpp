#include "win32/system_message.h"

#include "core/platform_win.h"

namespace velmora::win32 {

std::string SystemMessage(unsigned long code) {
    // The core's one-line text, ended as the window's sentences are.
    return platform::WindowsError(code).message() + ".";
}

}  // namespace velmora::win32
