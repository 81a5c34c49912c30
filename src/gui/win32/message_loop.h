#pragma once

#include <windows.h>

namespace velmora::win32 {

// Runs the thread's messages until WM_QUIT, passing each through IsDialogMessage for `dialog`
// first so that Tab and Shift+Tab move between its controls. Returns WM_QUIT's exit code.
int RunMessageLoop(HWND dialog);

// Runs the messages already waiting, the same way, and returns. A WM_QUIT met here is posted
// again for the outer loop and ends the pumping.
void RunPendingMessages(HWND dialog);

}  // namespace velmora::win32
