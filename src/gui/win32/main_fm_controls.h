#pragma once

#include <windows.h>

#include <array>
#include <iterator>
#include <string>
#include <string_view>

#include "app/main_fm_design.h"
#include "gui/win32/win_handles.h"
#include "texts/window.h"

namespace velmora::win32 {

// Face taken when the system has no Tahoma (Wine without the Windows fonts).
inline constexpr wchar_t kNarrowFallbackFace[] = L"DejaVu Sans Condensed";

// The design's font, Tahoma at `height` pixels (negative: character height), or the narrow
// fallback face when the system would put another face in Tahoma's place.
UniqueHfont CreateDesignFont(int height);

// The main window's controls, built from the design table: one child window per table entry
// (the top panel is only a region of the client area, so it has none), each with the id
// IDC_FIRST_CONTROL + its table index, the design's font, text and image, and with the Tab
// key's round of the table. The buttons that show only an image say what they do in a tooltip
// and, as their window text (which an image button does not draw), to screen readers. The
// controls and the tooltip window belong to the parent window; the font and images belong to
// this object, which must outlive the controls' use of them.
// Controls this window adds beside the design's, each at the right end of its host's place
// (the host a little narrower): the options button beside the profile box, the folder picker
// beside edPath.
struct AddedControl {
    std::string_view name;
    std::string_view host;
    int top, width, height;  // at 96 dpi
    std::string_view text;
    std::string_view tooltip;  // also its name for screen readers
};
inline constexpr int kAddedControlGap = 6;
inline constexpr AddedControl kAddedControls[] = {
    {"btOptions", "cbPart", 0, 85, 25, texts::kOptionsButton, texts::kOptionsTooltip},
    {"btBrowse", "edPath", 38, 24, 22, texts::kBrowseButton, texts::kBrowseFolder},
};

class MainFmControls {
  public:
    static constexpr std::size_t kDesignCount = std::size(kMainFmControls);
    static constexpr std::size_t kCount = kDesignCount + std::size(kAddedControls);

    // Creates the controls as children of `parent`, placed for its current client area.
    MainFmControls(HWND parent, HINSTANCE instance, UINT dpi);

    // The control of table entry `name` (or of an added control); nullptr for the panel or an
    // unknown name.
    HWND Control(std::string_view name) const;
    // The name of the control with id `id`; empty when none.
    std::string_view NameOfId(int id) const;

    // The tooltip control of the image buttons; each button is a tool of its own.
    HWND Tooltips() const { return tooltips_; }
    // The dots per inch the controls are made for.
    UINT dpi() const { return dpi_; }

    // Places every control for a client area of client_width x client_height.
    void Arrange(int client_width, int client_height) const;
    // Takes the font and images for `dpi`; Arrange follows.
    void SetDpi(UINT dpi);
    // btRun during a run (true): «Стоп», no image; else «Создать» with its image.
    void ShowRunning(bool running);

    // Draws the bevel, an owner-drawn control: its top line only, etched.
    static void DrawBevel(const DRAWITEMSTRUCT& item);

  private:
    void ApplyFontAndImages();
    void AddTooltips();
    void AddTool(HWND control, const std::string& text);
    void CreateAddedControls();
    // The Tab key's round: the design's order, each added control after its host.
    void OrderChildren();

    HWND parent_;
    HINSTANCE instance_;
    UINT dpi_;
    std::array<HWND, kCount> controls_{};
    HWND tooltips_ = nullptr;
    UniqueHfont font_;
    std::array<UniqueHicon, kCount> images_;
    bool running_ = false;
};

}  // namespace velmora::win32
