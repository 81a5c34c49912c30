#pragma once

#include <span>
#include <string_view>

#include "texts/window.h"

namespace velmora {

// The main window's design, free of any toolkit: the controls in the order they are created,
// with their places at 96 dots per inch, their anchors, texts and tab order. A front end builds
// its window from this table and places the controls with ArrangeControl.

inline constexpr char kMainFmCaption[] = "Norvane";
inline constexpr int kDesignLeft = 201;
inline constexpr int kDesignTop = 185;
inline constexpr int kDesignClientWidth = 633;
inline constexpr int kDesignClientHeight = 585;
inline constexpr int kDesignDpi = 96;
// The smallest client area at the design's dpi in which no control covers another: the
// narrowest stretching field, edSite (397 designed), keeps 100 pixels, and the log shows a few
// lines.
inline constexpr int kMinimumClientWidth = 336;
inline constexpr int kMinimumClientHeight = 160;
inline constexpr char kDesignFontName[] = "Tahoma";
inline constexpr int kDesignFontHeight = -12;  // 9 points at 96 dpi
inline constexpr int kLogItemHeight = 14;
inline constexpr int kProfileDropDownCount = 16;
inline constexpr int kButtonImageSize = 16;

enum class ControlKind { kListBox, kPanel, kBevel, kLabel, kButton, kComboBox, kEdit };

// How a control follows the window's client area as it is resized.
//   kLeft       keeps its place and size;
//   kLeftRight  keeps its distances to the left and right edges, so it widens;
//   kRight      keeps its distance to the right edge, so it moves;
//   kTop        the panel: full width, fixed height, at the top;
//   kFillBelow  the log: all the client area below the panel, less its margin on every side.
enum class Anchor { kLeft, kLeftRight, kRight, kTop, kFillBelow };

struct DesignRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const DesignRect&) const = default;
};

struct ControlDesign {
    std::string_view name;
    ControlKind kind;
    DesignRect rect;  // in the window's client area, for the design's client size
    Anchor anchor;
    std::string_view text;   // caption; empty for none
    std::string_view image;  // name of the button's 16 x 16 image; empty for none
    // Position in the Tab key's round, from 0; -1 for controls the Tab key skips.
    int focus_order;
};

inline constexpr int kPanelHeight = 97;
inline constexpr int kLogMargin = 2;

// Tab order: pnTop (0) holds btRun .. edFile in its own order 0..7, then lbResult (1) follows
// it, so the round is btRun, cbPart, btSave, btDelete, edPath, edExt, edSite, edFile, lbResult.
inline constexpr ControlDesign kMainFmControls[] = {
    {"lbResult", ControlKind::kListBox, {2, 99, 629, 484}, Anchor::kFillBelow, "", "", 8},
    {"pnTop", ControlKind::kPanel, {0, 0, 633, 97}, Anchor::kTop, "", "", -1},
    {"blEdit", ControlKind::kBevel, {0, 31, 633, 9}, Anchor::kLeftRight, "", "", -1},
    {"Label1", ControlKind::kLabel, {0, 41, 103, 14}, Anchor::kLeft, texts::kFolderLabel, "", -1},
    {"Label2",
     ControlKind::kLabel,
     {0, 69, 103, 14},
     Anchor::kLeft,
     texts::kSiteFolderLabel,
     "",
     -1},
    {"btRun", ControlKind::kButton, {0, 0, 85, 25}, Anchor::kLeft, texts::kRunButton, "run", 0},
    {"cbPart", ControlKind::kComboBox, {91, 1, 480, 22}, Anchor::kLeftRight, "", "", 1},
    {"btSave", ControlKind::kButton, {577, 0, 25, 25}, Anchor::kRight, "", "save", 2},
    {"btDelete", ControlKind::kButton, {608, 0, 25, 25}, Anchor::kRight, "", "delete", 3},
    {"edPath", ControlKind::kEdit, {109, 38, 462, 22}, Anchor::kLeftRight, "", "", 4},
    {"edExt", ControlKind::kEdit, {577, 38, 56, 22}, Anchor::kRight, "", "", 5},
    {"edSite", ControlKind::kEdit, {109, 66, 397, 22}, Anchor::kLeftRight, "", "", 6},
    {"edFile", ControlKind::kEdit, {512, 66, 121, 22}, Anchor::kRight, "", "", 7},
};

// A design length in pixels at `dpi`, rounded as MulDiv rounds.
int ScaleToDpi(int design_length, int dpi);

// Where `control` goes in a client area of client_width x client_height pixels at `dpi`: its
// design rectangle scaled, then moved or widened by the anchors. Widths and heights never go
// below 0.
DesignRect ArrangeControl(const ControlDesign& control, int client_width, int client_height,
                          int dpi = kDesignDpi);

// The design of the control `name`; nullptr when the table has none.
const ControlDesign* FindControlDesign(std::string_view name);

}  // namespace velmora
