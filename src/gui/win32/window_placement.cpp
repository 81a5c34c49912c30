#include "gui/win32/window_placement.h"

#include <algorithm>

namespace velmora::win32 {
namespace {

constexpr int kNormal = 0;
constexpr int kMinimized = 1;
constexpr int kMaximized = 2;

// Normal bounds are in workspace coordinates, which start at the primary monitor's work
// area; monitors are found in screen coordinates.
POINT WorkspaceOrigin() {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    const HMONITOR primary = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (!GetMonitorInfoW(primary, &info)) return {0, 0};
    return {info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top};
}

RECT Offset(RECT rect, LONG dx, LONG dy) {
    OffsetRect(&rect, dx, dy);
    return rect;
}

}  // namespace

WindowBounds BoundsFromPlacement(const WINDOWPLACEMENT& placement) {
    const RECT& normal = placement.rcNormalPosition;
    int state = kNormal;
    if (placement.showCmd == SW_SHOWMINIMIZED || placement.showCmd == SW_MINIMIZE ||
        placement.showCmd == SW_SHOWMINNOACTIVE || placement.showCmd == SW_FORCEMINIMIZE) {
        state = kMinimized;
    } else if (placement.showCmd == SW_SHOWMAXIMIZED) {
        state = kMaximized;
    }
    return {normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top, state};
}

WINDOWPLACEMENT PlacementWithBounds(WINDOWPLACEMENT placement, const WindowBounds& bounds) {
    RECT& normal = placement.rcNormalPosition;
    const LONG width = bounds.width > 0 ? bounds.width : normal.right - normal.left;
    const LONG height = bounds.height > 0 ? bounds.height : normal.bottom - normal.top;
    normal = {bounds.left, bounds.top, bounds.left + width, bounds.top + height};
    placement.flags = 0;
    placement.showCmd = bounds.state == kMaximized   ? SW_SHOWMAXIMIZED
                        : bounds.state == kMinimized ? SW_SHOWMINIMIZED
                                                     : SW_SHOWNORMAL;
    return placement;
}

RECT MoveIntoArea(const RECT& window, const RECT& area) {
    const LONG width = std::min(window.right - window.left, area.right - area.left);
    const LONG height = std::min(window.bottom - window.top, area.bottom - area.top);
    const LONG left = std::clamp(window.left, area.left, area.right - width);
    const LONG top = std::clamp(window.top, area.top, area.bottom - height);
    return {left, top, left + width, top + height};
}

void BringOntoMonitor(WINDOWPLACEMENT& placement) {
    const POINT origin = WorkspaceOrigin();
    const RECT on_screen = Offset(placement.rcNormalPosition, origin.x, origin.y);
    if (MonitorFromRect(&on_screen, MONITOR_DEFAULTTONULL) != nullptr) return;
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromRect(&on_screen, MONITOR_DEFAULTTONEAREST), &info)) return;
    const RECT moved = MoveIntoArea(on_screen, info.rcWork);
    placement.rcNormalPosition = Offset(moved, -origin.x, -origin.y);
}

}  // namespace velmora::win32
