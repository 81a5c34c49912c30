/*
 * Computes where each control of the design table goes for a given client size and dpi.
 * ArrangeControl scales the design rectangle first and then applies the anchor in real pixels, so
 * both terms must be at the same dpi.
 */
#include "app/main_fm_design.h"

#include <algorithm>
#include <cstdint>

namespace velmora {

int ScaleToDpi(int design_length, int dpi) {
    const std::int64_t product = static_cast<std::int64_t>(design_length) * dpi;
    // Division truncates toward zero, hence the added half: 14 at 120 dpi is 1680, plus 48 makes
    // 1728, giving 18.
    const std::int64_t half = kDesignDpi / 2;
    // Half away from zero, so that negative lengths (font heights) scale as positive ones.
    return static_cast<int>(product >= 0 ? (product + half) / kDesignDpi
                                         : (product - half) / kDesignDpi);
}

DesignRect ArrangeControl(const ControlDesign& control, int client_width, int client_height,
                          int dpi) {
    const DesignRect& design = control.rect;
    DesignRect rect{ScaleToDpi(design.left, dpi), ScaleToDpi(design.top, dpi),
                    ScaleToDpi(design.width, dpi), ScaleToDpi(design.height, dpi)};
    // Negative when the window is narrower than designed; at 96 dpi a width of 800 gives 167, so
    // edSite grows from 397 to 564.
    const int extra_width = client_width - ScaleToDpi(kDesignClientWidth, dpi);
    switch (control.anchor) {
        case Anchor::kLeft:
            break;
        case Anchor::kLeftRight:
            rect.width += extra_width;
            break;
        case Anchor::kRight:
            rect.left += extra_width;
            break;
        case Anchor::kTop:
            rect = {0, 0, client_width, ScaleToDpi(kPanelHeight, dpi)};
            break;
        case Anchor::kFillBelow: {
            const int margin = ScaleToDpi(kLogMargin, dpi);
            const int top = ScaleToDpi(kPanelHeight, dpi) + margin;
            rect = {margin, top, client_width - 2 * margin, client_height - top - margin};
            break;
        }
    }
    rect.width = std::max(0, rect.width);
    rect.height = std::max(0, rect.height);
    return rect;
}

// Iterates by reference because the returned pointer must point into the table, not at a loop
// copy.
const ControlDesign* FindControlDesign(std::string_view name) {
    for (const ControlDesign& control : kMainFmControls) {
        if (control.name == name) return &control;
    }
    return nullptr;
}

}  // namespace velmora
