#pragma once

#include <windows.h>

#include "app/main_view.h"

namespace velmora::win32 {

// The window's placement as the settings keep it: the normal bounds exactly as
// GetWindowPlacement gives them (workspace pixels, outer size), so SetWindowPlacement puts the
// window back where it was; state normal 0, minimized 1, maximized 2.
WindowBounds BoundsFromPlacement(const WINDOWPLACEMENT& placement);
// `placement` with the bounds and state of `bounds`; a width or height of 0 or less keeps the
// placement's own size.
WINDOWPLACEMENT PlacementWithBounds(WINDOWPLACEMENT placement, const WindowBounds& bounds);

// `window` moved (and, when larger, shrunk) so that it lies inside `area`.
RECT MoveIntoArea(const RECT& window, const RECT& area);

// When the placement's normal rectangle lies entirely off every monitor, moves it into the
// work area of the nearest one.
void BringOntoMonitor(WINDOWPLACEMENT& placement);

}  // namespace velmora::win32
