#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <vector>

#include "app/main_view.h"

namespace velmora {

// Room kept for a window frame while the window manager has not framed the window yet and its
// real size is unknown; generous enough for the usual title bars and borders.
inline constexpr QMargins kFrameAllowance{8, 32, 8, 8};

// Where a window with the stored `wanted` bounds (frame left/top, client width/height; any
// int, however absurd) may go: on the screen among `areas` (the screens' available areas)
// nearest to it, shrunk to fit that area with its `frame` and moved inside it, and never
// smaller than `minimum`. The state is kept. With no areas, only the size limits apply.
WindowBounds FitOnScreens(const WindowBounds& wanted, const std::vector<QRect>& areas,
                          QMargins frame, QSize minimum);

}  // namespace velmora
