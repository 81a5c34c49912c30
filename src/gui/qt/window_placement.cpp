#include "gui/qt/window_placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace velmora {
namespace {

// Everything below runs in 64 bits: stored values reach the int limits, and their sums must
// not overflow.
using Wide = std::int64_t;

struct Span {
    Wide start;
    Wide size;
};

// How far `span` lies outside [area_start, area_start + area_size); 0 when they overlap.
Wide Gap(Span span, Wide area_start, Wide area_size) {
    if (span.start + span.size <= area_start) return area_start - (span.start + span.size);
    if (span.start >= area_start + area_size) return span.start - (area_start + area_size);
    return 0;
}

// The area nearest to the frame rectangle, by the straight distance between the two; the
// first wins a tie. Squares of 33-bit gaps overflow 64 bits, so they are taken as doubles.
QRect NearestArea(Span x, Span y, const std::vector<QRect>& areas) {
    QRect nearest = areas.front();
    double best = std::numeric_limits<double>::infinity();
    for (const QRect& area : areas) {
        const auto dx = static_cast<double>(Gap(x, area.x(), area.width()));
        const auto dy = static_cast<double>(Gap(y, area.y(), area.height()));
        const double gap = dx * dx + dy * dy;
        if (gap < best) {
            best = gap;
            nearest = area;
        }
    }
    return nearest;
}

// A size between `minimum` and `maximum`; the minimum wins when they cross.
Wide FitSize(Wide size, Wide minimum, Wide maximum) {
    return std::max(minimum, std::min(size, maximum));
}

// A start that keeps [start, start + size) inside the area, or at its start when it cannot.
Wide FitStart(Wide start, Wide size, Wide area_start, Wide area_size) {
    return std::max(area_start, std::min(start, area_start + area_size - size));
}

}  // namespace

WindowBounds FitOnScreens(const WindowBounds& wanted, const std::vector<QRect>& areas,
                          QMargins frame, QSize minimum) {
    const Wide frame_width = Wide{frame.left()} + frame.right();
    const Wide frame_height = Wide{frame.top()} + frame.bottom();
    Wide width = FitSize(wanted.width, minimum.width(), std::numeric_limits<int>::max());
    Wide height = FitSize(wanted.height, minimum.height(), std::numeric_limits<int>::max());
    Wide left = wanted.left;
    Wide top = wanted.top;
    if (!areas.empty()) {
        const QRect area =
            NearestArea({left, width + frame_width}, {top, height + frame_height}, areas);
        width = FitSize(width, minimum.width(), area.width() - frame_width);
        height = FitSize(height, minimum.height(), area.height() - frame_height);
        left = FitStart(left, width + frame_width, area.x(), area.width());
        top = FitStart(top, height + frame_height, area.y(), area.height());
    }
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
            static_cast<int>(height), wanted.state};
}

}  // namespace velmora
