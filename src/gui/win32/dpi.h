#pragma once

#include <windows.h>

namespace velmora::win32 {

// The dots per inch the window is shown at: its monitor's on Windows 10 1607 and later, the
// system's before.
UINT WindowDpi(HWND window);

// The outer size of a window whose client area is client_width x client_height at `dpi`.
SIZE WindowSizeForClient(int client_width, int client_height, DWORD style, DWORD ex_style,
                         UINT dpi);

}  // namespace velmora::win32
