#include "gui/win32/main_fm_controls.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>
#include <string>

#include "gui/win32/resource.h"
#include "platform/utf16.h"
#include "texts/window.h"

namespace velmora::win32 {
namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;

struct WindowKind {
    const wchar_t* class_name;
    DWORD style;
    DWORD ex_style;
};

WindowKind KindOf(const ControlDesign& design) {
    switch (design.kind) {
        case ControlKind::kListBox:
            // No LBS_SORT: the log keeps its lines in the order they came. Lines are selected
            // as in Explorer (Shift and Ctrl) for copying, whose keys the window takes
            // (WM_VKEYTOITEM); a long line scrolls sideways instead of being cut off.
            // Owner-drawn, so that warnings and errors show in their colours.
            return {L"LISTBOX",
                    kChild | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY |
                        LBS_EXTENDEDSEL | LBS_WANTKEYBOARDINPUT | LBS_OWNERDRAWFIXED |
                        LBS_HASSTRINGS,
                    WS_EX_CLIENTEDGE};
        case ControlKind::kBevel:
            return {L"STATIC", kChild | SS_OWNERDRAW, 0};
        case ControlKind::kLabel:
            // One line, right-aligned, clipped rather than wrapped when the font runs wide.
            return {L"STATIC", kChild | SS_RIGHT | SS_CENTERIMAGE | SS_NOPREFIX, 0};
        case ControlKind::kButton:
            return {L"BUTTON", kChild | BS_PUSHBUTTON | (design.text.empty() ? BS_ICON : 0), 0};
        case ControlKind::kComboBox:
            // No CBS_SORT: the profile commands alone decide the order of the names.
            return {L"COMBOBOX", kChild | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 0};
        case ControlKind::kEdit:
            return {L"EDIT", kChild | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
        case ControlKind::kPanel:
            break;
    }
    return {nullptr, 0, 0};
}

// What the buttons that show only an image do, in words, as the Linux window says it.
struct ImageButtonText {
    std::string_view name;
    std::string_view text;
};
constexpr ImageButtonText kImageButtonTexts[] = {
    {"btSave", texts::kSaveButton},
    {"btDelete", texts::kDeleteButton},
};

// The window text of a control: the design's caption, or for an image button its words. A
// BS_ICON button draws only its image, and screen readers name a button by its text.
std::string_view WindowTextOf(const ControlDesign& design) {
    for (const ImageButtonText& button : kImageButtonTexts) {
        if (button.name == design.name) return button.text;
    }
    return design.text;
}

int IconResource(std::string_view image) {
    if (image == "run") return IDI_RUN;
    if (image == "save") return IDI_SAVE;
    if (image == "delete") return IDI_DELETE;
    return 0;
}

UniqueHfont CreateFace(const wchar_t* face, int height) {
    return UniqueHfont(CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                   DEFAULT_PITCH | FF_SWISS, face));
}

std::wstring RealizedFace(HFONT font) {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) return {};
    HGDIOBJ old = SelectObject(screen, font);
    wchar_t face[LF_FACESIZE] = {};
    const int length = GetTextFaceW(screen, LF_FACESIZE, face);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return std::wstring(face, length > 0 ? static_cast<std::size_t>(length) - 1 : 0);
}

RECT ClientRect(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

}  // namespace

MainFmControls::MainFmControls(HWND parent, HINSTANCE instance, UINT dpi)
    : parent_(parent), instance_(instance), dpi_(dpi) {
    for (std::size_t i = 0; i < kDesignCount; ++i) {
        const ControlDesign& design = kMainFmControls[i];
        const WindowKind kind = KindOf(design);
        if (kind.class_name == nullptr) continue;
        const DWORD tab_stop = design.focus_order >= 0 ? WS_TABSTOP : 0;
        controls_[i] =
            CreateWindowExW(kind.ex_style, kind.class_name, ToWide(WindowTextOf(design)).c_str(),
                            kind.style | tab_stop, 0, 0, 0, 0, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_FIRST_CONTROL + i)),
                            instance, nullptr);
    }
    CreateAddedControls();
    OrderChildren();
    if (HWND combo = Control("cbPart")) {
        SendMessageW(combo, CB_SETMINVISIBLE, kProfileDropDownCount, 0);
        // What to type there, while the box is empty: a first start has no profile to pick.
        // Set on the box's edit, which draws it (Wine's combo box passes no CB_SETCUEBANNER on).
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        if (GetComboBoxInfo(combo, &info)) {
            SendMessageW(info.hwndItem, EM_SETCUEBANNER, TRUE,
                         reinterpret_cast<LPARAM>(ToWide(texts::kProfileBoxHint).c_str()));
        }
    }
    // Folders complete as they are typed. Without it (no COM on this thread) the field is
    // still a field.
    if (HWND path = Control("edPath")) SHAutoComplete(path, SHACF_FILESYS_DIRS);
    ApplyFontAndImages();
    AddTooltips();
    const RECT client = ClientRect(parent_);
    Arrange(client.right, client.bottom);
}

void MainFmControls::CreateAddedControls() {
    for (std::size_t j = 0; j < std::size(kAddedControls); ++j) {
        const AddedControl& added = kAddedControls[j];
        const std::size_t i = kDesignCount + j;
        controls_[i] = CreateWindowExW(
            0, L"BUTTON", ToWide(added.text).c_str(), kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0,
            0, parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_FIRST_CONTROL + i)),
            instance_, nullptr);
    }
}

void MainFmControls::OrderChildren() {
    // IsDialogMessage moves the focus in the order of the children, so the order of the
    // children is made the design's Tab round.
    HWND previous = HWND_TOP;
    const auto place_after = [&previous](HWND control) {
        SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control;
    };
    for (int order = 0; order < static_cast<int>(kDesignCount); ++order) {
        for (std::size_t i = 0; i < kDesignCount; ++i) {
            if (kMainFmControls[i].focus_order != order || controls_[i] == nullptr) continue;
            place_after(controls_[i]);
            for (std::size_t j = 0; j < std::size(kAddedControls); ++j) {
                if (kAddedControls[j].host != kMainFmControls[i].name) continue;
                if (HWND added = controls_[kDesignCount + j]) place_after(added);
            }
        }
    }
}

void MainFmControls::AddTool(HWND control, const std::string& text) {
    if (control == nullptr) return;
    std::wstring wide = ToWide(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // The tooltip watches the control's own mouse messages (TTF_SUBCLASS), so nothing has
    // to relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = parent_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = wide.data();  // copied by the tooltip
    SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void MainFmControls::AddTooltips() {
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    tooltips_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, parent_, nullptr, instance_, nullptr);
    if (tooltips_ == nullptr) return;  // the buttons still work, and say what they do to readers
    // Long texts (the profile box's) wrap instead of running off the screen.
    SendMessageW(tooltips_, TTM_SETMAXTIPWIDTH, 0, 400);
    for (const ImageButtonText& button : kImageButtonTexts) {
        AddTool(Control(button.name), std::string(button.text));
    }
    for (const AddedControl& added : kAddedControls) {
        AddTool(Control(added.name), std::string(added.tooltip));
    }
    if (HWND combo = Control("cbPart")) {
        AddTool(combo, texts::kProfileBoxTooltip);
        // The mouse moves over the box's edit, a window of its own.
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        if (GetComboBoxInfo(combo, &info)) AddTool(info.hwndItem, texts::kProfileBoxTooltip);
    }
}

HWND MainFmControls::Control(std::string_view name) const {
    const ControlDesign* design = FindControlDesign(name);
    if (design != nullptr) return controls_[static_cast<std::size_t>(design - kMainFmControls)];
    for (std::size_t j = 0; j < std::size(kAddedControls); ++j) {
        if (kAddedControls[j].name == name) return controls_[kDesignCount + j];
    }
    return nullptr;
}

std::string_view MainFmControls::NameOfId(int id) const {
    const int index = id - IDC_FIRST_CONTROL;
    if (index < 0 || index >= static_cast<int>(kCount)) return {};
    const auto i = static_cast<std::size_t>(index);
    return i < kDesignCount ? kMainFmControls[i].name : kAddedControls[i - kDesignCount].name;
}

namespace {

// The host's place less the room of the control added at its right end.
const AddedControl* AddedAt(std::string_view host) {
    for (const AddedControl& added : kAddedControls) {
        if (added.host == host) return &added;
    }
    return nullptr;
}

}  // namespace

void MainFmControls::Arrange(int client_width, int client_height) const {
    const int dpi = static_cast<int>(dpi_);
    HDWP batch = BeginDeferWindowPos(static_cast<int>(kCount));
    const auto place = [&batch](HWND control, const DesignRect& rect, int height) {
        if (batch != nullptr) {
            batch = DeferWindowPos(batch, control, nullptr, rect.left, rect.top, rect.width, height,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            SetWindowPos(control, nullptr, rect.left, rect.top, rect.width, height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    };
    for (std::size_t i = 0; i < kDesignCount; ++i) {
        if (controls_[i] == nullptr) continue;
        const ControlDesign& design = kMainFmControls[i];
        DesignRect rect = ArrangeControl(design, client_width, client_height, dpi);
        if (const AddedControl* added = AddedAt(design.name)) {
            const int width = ScaleToDpi(added->width, dpi);
            const int right = rect.left + rect.width;
            rect.width = std::max(0, rect.width - width - ScaleToDpi(kAddedControlGap, dpi));
            const DesignRect added_rect{right - width, ScaleToDpi(added->top, dpi), width,
                                        ScaleToDpi(added->height, dpi)};
            place(Control(added->name), added_rect, added_rect.height);
        }
        int height = rect.height;
        // A drop-down combo box's own height includes its list.
        if (design.kind == ControlKind::kComboBox) {
            height += kProfileDropDownCount * ScaleToDpi(kLogItemHeight, dpi);
        }
        place(controls_[i], rect, height);
    }
    if (batch != nullptr) EndDeferWindowPos(batch);
}

void MainFmControls::SetDpi(UINT dpi) {
    dpi_ = dpi;
    ApplyFontAndImages();
}

void MainFmControls::ShowRunning(bool running) {
    running_ = running;
    HWND run = Control("btRun");
    const ControlDesign* design = FindControlDesign("btRun");
    if (run == nullptr || design == nullptr) return;
    SetWindowTextW(run, ToWide(running ? texts::kStopButton : design->text).c_str());
    // The run's arrow on a Stop would say the opposite of what the button does.
    const UniqueHicon& image = images_[static_cast<std::size_t>(design - kMainFmControls)];
    SendMessageW(run, BM_SETIMAGE, IMAGE_ICON,
                 reinterpret_cast<LPARAM>(running ? nullptr : image.get()));
}

void MainFmControls::ApplyFontAndImages() {
    const int dpi = static_cast<int>(dpi_);
    UniqueHfont font = CreateDesignFont(ScaleToDpi(kDesignFontHeight, dpi));
    const int image_size = ScaleToDpi(kButtonImageSize, dpi);
    std::array<UniqueHicon, kCount> images;
    for (std::size_t i = 0; i < kCount; ++i) {
        HWND control = controls_[i];
        if (control == nullptr) continue;
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
        if (i >= kDesignCount) continue;  // added controls: text buttons
        const ControlDesign& design = kMainFmControls[i];
        if (design.kind == ControlKind::kListBox) {
            SendMessageW(control, LB_SETITEMHEIGHT, 0,
                         MAKELPARAM(ScaleToDpi(kLogItemHeight, dpi), 0));
        }
        if (design.kind == ControlKind::kComboBox) {
            // The selection field's height, without the box's own borders.
            const int field = ScaleToDpi(design.rect.height, dpi) -
                              2 * GetSystemMetrics(SM_CYEDGE) - 2 * GetSystemMetrics(SM_CYBORDER);
            SendMessageW(control, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
        }
        if (const int resource = IconResource(design.image); resource != 0) {
            images[i].reset(
                static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(resource), IMAGE_ICON,
                                              image_size, image_size, LR_DEFAULTCOLOR)));
            SendMessageW(control, BM_SETIMAGE, IMAGE_ICON,
                         reinterpret_cast<LPARAM>(images[i].get()));
        }
    }
    // The controls now use the new font and images, so the old ones can go.
    font_ = std::move(font);
    images_ = std::move(images);
    if (running_) ShowRunning(true);
}

UniqueHfont CreateDesignFont(int height) {
    const std::wstring design_face = ToWide(kDesignFontName);
    UniqueHfont font = CreateFace(design_face.c_str(), height);
    if (CompareStringOrdinal(RealizedFace(font.get()).c_str(), -1, design_face.c_str(), -1, TRUE) ==
        CSTR_EQUAL) {
        return font;
    }
    // Windows always has Tahoma; Wine may not. What it takes instead runs wider, and the
    // labels' fixed widths were made for Tahoma, so a condensed face is taken where one exists.
    UniqueHfont narrow = CreateFace(kNarrowFallbackFace, height);
    if (CompareStringOrdinal(RealizedFace(narrow.get()).c_str(), -1, kNarrowFallbackFace, -1,
                             TRUE) == CSTR_EQUAL) {
        return narrow;
    }
    return font;
}

void MainFmControls::DrawBevel(const DRAWITEMSTRUCT& item) {
    RECT rect = item.rcItem;
    FillRect(item.hDC, &rect, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(item.hDC, &rect, EDGE_ETCHED, BF_TOP);
}

}  // namespace velmora::win32
