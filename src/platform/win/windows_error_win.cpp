#include "platform/win/win_state.h"
#include "platform/windows_error.h"

namespace velmora::platform {

std::error_code WindowsError(unsigned long code) {
    return {static_cast<int>(code), WindowsCategory()};
}

std::string SystemMessage(unsigned long code) {
    // The one-line text, ended as the window's sentences are.
    return WindowsError(code).message() + ".";
}

}  // namespace velmora::platform
