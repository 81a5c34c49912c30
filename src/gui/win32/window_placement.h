#pragma once

#include <windows.h>

#include "app/main_view.h"

namespace velmora::win32 {

// Where workspace coordinates start in screen coordinates: at the primary monitor's work area,
// which a taskbar on the top or left edge moves away from the screen's origin.
POINT WorkspaceOrigin();

// The window's placement as the settings keep it: GetWindowPlacement's normal bounds (outer
// size), moved from workspace to screen coordinates by `workspace_origin`, and the state.
WindowBounds BoundsFromPlacement(const WINDOWPLACEMENT& placement, POINT workspace_origin);
// `placement` with the bounds (screen coordinates, outer size) and state of `bounds`, for
// SetWindowPlacement; a width or height of 0 or less keeps the placement's own size, and one
// below `minimum_size` (outer size) grows to it. Bounds reaching past the coordinates' range are
// cut off at its end.
WINDOWPLACEMENT PlacementWithBounds(WINDOWPLACEMENT placement, const WindowBounds& bounds,
                                    POINT workspace_origin, SIZE minimum_size);

// `window` moved (and, when larger, shrunk) so that it lies inside `area`.
RECT MoveIntoArea(const RECT& window, const RECT& area);

// When the placement's normal rectangle lies entirely off every monitor, moves it into the
// work area of the nearest one.
void BringOntoMonitor(WINDOWPLACEMENT& placement, POINT workspace_origin);

}  // namespace velmora::win32
