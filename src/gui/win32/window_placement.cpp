/*
 * Converts between a WINDOWPLACEMENT, whose normal rectangle is in workspace coordinates, and
 * WindowBounds, which are in screen coordinates. Both directions take the offset WorkspaceOrigin
 * gives: reading adds it, writing subtracts it. BringOntoMonitor works on a placement already
 * filled in and goes to screen coordinates and back around MoveIntoArea, because the monitor
 * functions know only screen coordinates.
 */
#include "gui/win32/window_placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace velmora::win32 {
namespace {

// Stored bounds may hold any int, and their sums must not overflow.
using Wide = std::int64_t;

// Cuts off where a plain cast would wrap: a left of -2147483648 less an origin of 40 is
// -2147483688 in Wide and comes back as -2147483648.
LONG Clamped(Wide value) {
    return static_cast<LONG>(std::clamp<Wide>(value, std::numeric_limits<LONG>::min(),
                                              std::numeric_limits<LONG>::max()));
}

WindowState StateOfShowCommand(UINT show) {
    switch (show) {
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            return WindowState::kMinimized;
        case SW_SHOWMAXIMIZED:
            return WindowState::kMaximized;
        default:
            return WindowState::kNormal;
    }
}

UINT ShowCommandOfState(WindowState state) {
    switch (state) {
        case WindowState::kMinimized:
            return SW_SHOWMINIMIZED;
        case WindowState::kMaximized:
            return SW_SHOWMAXIMIZED;
        case WindowState::kNormal:
            break;
    }
    return SW_SHOWNORMAL;
}

}  // namespace

// A taskbar 40 pixels high along the top of the primary monitor gives {0, 40}. When the monitor
// can't be queried, the two coordinate systems are taken as equal.
POINT WorkspaceOrigin() {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    const HMONITOR primary = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (!GetMonitorInfoW(primary, &info)) return {0, 0};
    return {info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top};
}

WindowBounds BoundsFromPlacement(const WINDOWPLACEMENT& placement, POINT workspace_origin) {
    const RECT& normal = placement.rcNormalPosition;
    return {normal.left + workspace_origin.x, normal.top + workspace_origin.y,
            normal.right - normal.left, normal.bottom - normal.top,
            StateOfShowCommand(placement.showCmd)};
}

WINDOWPLACEMENT PlacementWithBounds(WINDOWPLACEMENT placement, const WindowBounds& bounds,
                                    POINT workspace_origin, SIZE minimum_size) {
    RECT& normal = placement.rcNormalPosition;
    const LONG width = bounds.width > 0 ? std::max<LONG>(bounds.width, minimum_size.cx)
                                        : normal.right - normal.left;
    const LONG height = bounds.height > 0 ? std::max<LONG>(bounds.height, minimum_size.cy)
                                          : normal.bottom - normal.top;
    // Right and bottom are added to the clamped left and top, so at the end of the range the
    // rectangle gets smaller but never wraps.
    const LONG left = Clamped(Wide{bounds.left} - workspace_origin.x);
    const LONG top = Clamped(Wide{bounds.top} - workspace_origin.y);
    normal = {left, top, Clamped(Wide{left} + width), Clamped(Wide{top} + height)};
    // Drops WPF_RESTORETOMAXIMIZED with the other flags: left set, it would make a window stored
    // as minimized come back maximized.
    placement.flags = 0;
    placement.showCmd = ShowCommandOfState(bounds.state);
    return placement;
}

RECT MoveIntoArea(const RECT& window, const RECT& area) {
    const LONG width = std::min(window.right - window.left, area.right - area.left);
    const LONG height = std::min(window.bottom - window.top, area.bottom - area.top);
    // The size is cut first, so the upper limit is not below the lower one, as std::clamp
    // requires. A window 800 wide at 1800, in an area from 0 to 1920, moves to 1120.
    const LONG left = std::clamp(window.left, area.left, area.right - width);
    const LONG top = std::clamp(window.top, area.top, area.bottom - height);
    return {left, top, left + width, top + height};
}

void BringOntoMonitor(WINDOWPLACEMENT& placement, POINT workspace_origin) {
    RECT on_screen = placement.rcNormalPosition;
    OffsetRect(&on_screen, workspace_origin.x, workspace_origin.y);
    // A window that shows even partly on some monitor stays where it is.
    if (MonitorFromRect(&on_screen, MONITOR_DEFAULTTONULL) != nullptr) return;
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromRect(&on_screen, MONITOR_DEFAULTTONEAREST), &info)) return;
    RECT moved = MoveIntoArea(on_screen, info.rcWork);
    OffsetRect(&moved, -workspace_origin.x, -workspace_origin.y);
    placement.rcNormalPosition = moved;
}

}  // namespace velmora::win32
