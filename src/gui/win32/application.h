#pragma once

#include <windows.h>

namespace velmora::win32 {

// The program: the main window over the registry settings, shown, and its message loop until
// the window is closed. Returns the exit code; a failure to start is shown in a message box.
int RunApplication(HINSTANCE instance);

}  // namespace velmora::win32
