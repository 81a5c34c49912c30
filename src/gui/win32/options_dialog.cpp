/*
 * Shows a modal window in which a set of profile options is edited, and hands back the edited set,
 * or nothing when the user cancels. A table of rows drives the controls: a row's index is its
 * place in controls_, and the code reaches a control by the row's name. The constructor builds,
 * fills and places the window while it is still hidden; RunModal then shows it and pumps messages
 * until done_ is set, with accepted_ telling OK from the other endings. Show writes the options
 * into the controls and Chosen reads them back, so in between the controls alone hold the state.
 */
#include "gui/win32/options_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/main_fm_design.h"
#include "gui/win32/dpi.h"
#include "gui/win32/main_fm_controls.h"
#include "gui/win32/window_placement.h"
#include "gui/win32/window_text.h"
#include "platform/utf16.h"
#include "platform/windows_error.h"
#include "run/lastmod_sources.h"
#include "text/text.h"
#include "texts/window.h"

namespace velmora::win32 {
namespace {

constexpr wchar_t kDialogClass[] = L"NorvaneOptions";
// Without WS_VISIBLE the window is created hidden, so the user does not see it being filled and
// moved; RunModal shows it.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
// The client area at 96 dpi. The lowest, rightmost button ends at 415 + 75 = 490 and 331 + 25 =
// 356, which leaves a margin of 10 on both sides; a row added to the table may need a larger
// height here.
constexpr int kClientWidth = 500;
constexpr int kClientHeight = 366;
// Row i gets the id 100 + i, so chCleanUrls, row 3, is 103. Starting at 100 keeps these ids clear
// of IDOK and IDCANCEL, which the two buttons use.
constexpr int kFirstId = 100;

// Picks the window class and style in KindOf. A kList takes one of its items, while a kTypedList
// also takes typed text.
enum class Kind { kLabel, kError, kCheck, kList, kTypedList, kEdit, kButton, kDefaultButton };

// One control of the dialog. The name is the key IndexOf searches by, so it must be unique in the
// table and match the names used in Show and Chosen.
struct Item {
    std::string_view name;
    Kind kind;
    DesignRect rect;  // at 96 dpi
    std::string_view text;
};

// Check boxes have the whole width for their text: its width differs with the system's fonts.
// A label comes just before its control: its Alt letter focuses the next control in the
// order of the children, which is also the Tab order.
constexpr Item kItems[] = {
    {"lbFormat", Kind::kLabel, {10, 14, 150, 14}, texts::kOptionFormat},
    {"cbFormat", Kind::kList, {166, 10, 324, 22}, ""},
    {"chIndexable", Kind::kCheck, {10, 42, 480, 20}, texts::kOptionIndexable},
    {"chCleanUrls", Kind::kCheck, {10, 66, 480, 20}, texts::kOptionCleanUrls},
    {"chSlash", Kind::kCheck, {30, 90, 460, 20}, texts::kOptionSlash},
    {"lbIndex", Kind::kLabel, {10, 122, 150, 14}, texts::kOptionIndex},
    {"edIndex", Kind::kEdit, {166, 118, 324, 22}, ""},
    {"lbLastmod", Kind::kLabel, {10, 152, 150, 14}, texts::kOptionLastmod},
    {"cbLastmod", Kind::kTypedList, {166, 148, 324, 22}, ""},
    {"lbLastmodError", Kind::kError, {10, 173, 480, 14}, texts::kOptionLastmodInvalid},
    {"lbExclusions", Kind::kLabel, {10, 196, 150, 14}, texts::kOptionExclusions},
    {"edExclusions", Kind::kEdit, {166, 192, 324, 22}, ""},
    {"chRobotsTxt", Kind::kCheck, {10, 224, 480, 20}, texts::kOptionRobotsTxt},
    {"chSplit", Kind::kCheck, {10, 248, 480, 20}, texts::kOptionSplit},
    {"chSort", Kind::kCheck, {10, 272, 480, 20}, texts::kOptionSort},
    {"chAscii", Kind::kCheck, {10, 296, 480, 20}, texts::kOptionAscii},
    {"btOk", Kind::kDefaultButton, {330, 331, 75, 25}, texts::kOkButton},
    {"btCancel", Kind::kButton, {415, 331, 75, 25}, texts::kCancelButton},
};
// Also what IndexOf returns for an unknown name, one past the last valid row.
constexpr std::size_t kItemCount = std::size(kItems);

// The format's values in the order of cbFormat's items.
constexpr std::string_view kFormats[] = {"", "txt", "xml"};
constexpr std::string_view kFormatTexts[] = {texts::kOptionFormatByName, texts::kOptionFormatText,
                                             texts::kOptionFormatXml};
// The lastmod orders worth offering, as velmora-list takes them; any other can be typed.
constexpr std::string_view kLastmods[] = {"mtime", "page,mtime", "git,mtime", "page,git,mtime",
                                          "none"};

// A callback for one dialog to come, empty when none is waiting; RunModal takes it out before
// running it.
struct Hook {
    std::function<void(OptionsDialog&)> next;
};
Hook& NextHook() {
    static Hook hook;
    return hook;
}

// The class stays registered once the first dialog has made it, so later dialogs find it and
// return early. Throws when the registration fails.
void RegisterDialogClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW window_class{};
    if (GetClassInfoExW(instance, kDialogClass, &window_class)) return;
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour is given as a class background by its index plus one, which keeps index 0
    // distinct from a null brush.
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    window_class.lpszClassName = kDialogClass;
    if (RegisterClassExW(&window_class) == 0) {
        throw std::runtime_error(FillTemplate(texts::kWindowClassNotRegistered,
                                              {platform::SystemMessage(GetLastError())}));
    }
}

struct WindowKind {
    const wchar_t* class_name;
    DWORD style;
    DWORD ex_style;
};

// Labels have no WS_TABSTOP, so Tab passes them by. They leave SS_NOPREFIX out so that an
// ampersand in the text marks the Alt letter; the error line sets it and shows its text as
// written.
WindowKind KindOf(Kind kind) {
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    switch (kind) {
        case Kind::kLabel:
            return {L"STATIC", kChild | SS_LEFT, 0};
        case Kind::kCheck:
            return {L"BUTTON", kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0};
        case Kind::kError:
            // Shown only while the typed lastmod sources cannot be read.
            return {L"STATIC", WS_CHILD | SS_LEFT | SS_NOPREFIX, 0};
        case Kind::kList:
            return {L"COMBOBOX", kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
        case Kind::kTypedList:
            return {L"COMBOBOX", kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                    0};
        case Kind::kEdit:
            return {L"EDIT", kChild | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
        case Kind::kButton:
            return {L"BUTTON", kChild | WS_TABSTOP | BS_PUSHBUTTON, 0};
        case Kind::kDefaultButton:
            return {L"BUTTON", kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0};
    }
    return {L"STATIC", kChild, 0};
}

// Gives the row of `name`, or kItemCount when there is none; callers must test for that before
// they index controls_.
std::size_t IndexOf(std::string_view name) {
    for (std::size_t i = 0; i < kItemCount; ++i) {
        if (kItems[i].name == name) return i;
    }
    return kItemCount;
}

bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void SetChecked(HWND box, bool checked) {
    SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The lists have no CBS_SORT, so each string goes to the end and an item's index equals its place
// in `items`. Show and Chosen rely on this for the formats.
void AddItems(HWND list, std::span<const std::string_view> items) {
    for (const std::string_view item : items) {
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(item).c_str()));
    }
}

// The index of the selected item, or CB_ERR (-1) when nothing is selected.
int Selected(HWND list) { return static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0)); }

}  // namespace

// The order matters: the controls must exist before Show fills them. Passing `this` to
// CreateWindowExW lets Procedure tie the window to the object while the window is still being
// created. Throws when the window cannot be created.
OptionsDialog::OptionsDialog(HWND owner, const ProfileOptions& current)
    : owner_(owner), dpi_(WindowDpi(owner)) {
    // controls_ has a fixed size, so a table that outgrows it stops the build instead of writing
    // past its end.
    static_assert(kItemCount <= std::tuple_size_v<decltype(controls_)>);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterDialogClass(instance, &OptionsDialog::Procedure);
    const SIZE size = OuterSize(dpi_);
    window_ = CreateWindowExW(kDialogExStyle, kDialogClass, ToWide(texts::kOptionsCaption).c_str(),
                              kDialogStyle, 0, 0, size.cx, size.cy, owner, nullptr, instance, this);
    if (window_ == nullptr) {
        throw std::runtime_error(
            FillTemplate(texts::kWindowNotCreated, {platform::SystemMessage(GetLastError())}));
    }
    CreateControls();
    Show(current);
    PlaceOverOwner();
}

// window_ is already null when the window went first, for example together with its owner. The
// window and its controls are destroyed here before the members are, so the font outlives the
// controls that draw with it.
OptionsDialog::~OptionsDialog() {
    if (window_ != nullptr) DestroyWindow(window_);
}

SIZE OptionsDialog::OuterSize(UINT dpi) {
    return WindowSizeForClient(ScaleToDpi(kClientWidth, static_cast<int>(dpi)),
                               ScaleToDpi(kClientHeight, static_cast<int>(dpi)), kDialogStyle,
                               kDialogExStyle, dpi);
}

// The hook runs inside RunModal, once the dialog is visible and before its first message is
// fetched, and serves one dialog only. Setting another before then replaces it.
void OptionsDialog::SetNextHook(std::function<void(OptionsDialog&)> hook) {
    NextHook().next = std::move(hook);
}

LRESULT CALLBACK OptionsDialog::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The first message that carries the object's pointer. Messages sent before it find no pointer
    // and get the default handling. window_ is set here because HandleMessage needs it before
    // CreateWindowExW has returned.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        auto* created = static_cast<OptionsDialog*>(create->lpCreateParams);
        created->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<OptionsDialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    // The window's last message: the link is cut, done_ ends a running loop, and the null window_
    // tells RunModal and the destructor that there is nothing left to read or destroy.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        self->done_ = true;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    return self->HandleMessage(message, wparam, lparam);
}

LRESULT OptionsDialog::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wparam), HIWORD(wparam));
            return 0;
        // Ends the loop without touching accepted_, so closing counts as cancelling. The default
        // handling would destroy the window at once; here it lives until the destructor.
        case WM_CLOSE:
            done_ = true;
            return 0;
        case WM_NEXTDLGCTL:
            // IsDialogMessage moves the focus this way for a label's Alt letter; only a
            // dialog's own window procedure would answer it.
            MoveFocus(LOWORD(lparam) != 0 ? reinterpret_cast<HWND>(wparam)
                                          : GetNextDlgTabItem(window_, GetFocus(), wparam != 0));
            return 0;
        case WM_DPICHANGED: {
            // dpi_ must change before Arrange, which scales the places and the font by it. The
            // system's suggested rectangle sets the outer size.
            dpi_ = HIWORD(wparam);
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            Arrange();
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}

// Creates the controls in table order with no size, fills both lists and leaves the placing to
// Arrange. The lists must be filled before Show selects a format by its index.
void OptionsDialog::CreateControls() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    for (std::size_t i = 0; i < kItemCount; ++i) {
        const Item& item = kItems[i];
        const WindowKind kind = KindOf(item.kind);
        int id = kFirstId + static_cast<int>(i);
        // IsDialogMessage reports Esc as IDCANCEL and Enter as IDOK, so with these ids the keys
        // take the same path through OnCommand as the buttons.
        if (item.name == "btOk") id = IDOK;
        if (item.name == "btCancel") id = IDCANCEL;
        controls_[i] = CreateWindowExW(
            kind.ex_style, kind.class_name, ToWide(item.text).c_str(), kind.style, 0, 0, 0, 0,
            window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    }
    AddItems(Control("cbFormat"), kFormatTexts);
    AddItems(Control("cbLastmod"), kLastmods);
    SendMessageW(Control("edIndex"), EM_SETCUEBANNER, TRUE,
                 reinterpret_cast<LPARAM>(ToWide(texts::kOptionIndexHint).c_str()));
    Arrange();
}

// Runs at creation and again after each change of dpi, and works from the table's 96 dpi numbers
// each time, so rounding does not add up.
void OptionsDialog::Arrange() {
    const int dpi = static_cast<int>(dpi_);
    UniqueHfont font = CreateDesignFont(ScaleToDpi(kDesignFontHeight, dpi));
    for (std::size_t i = 0; i < kItemCount; ++i) {
        const DesignRect& rect = kItems[i].rect;
        int height = ScaleToDpi(rect.height, dpi);
        // A drop-down list's own height includes its list.
        if (kItems[i].kind == Kind::kList || kItems[i].kind == Kind::kTypedList) height *= 8;
        SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
        SetWindowPos(controls_[i], nullptr, ScaleToDpi(rect.left, dpi), ScaleToDpi(rect.top, dpi),
                     ScaleToDpi(rect.width, dpi), height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // A control only borrows its font. The old one is released here, after the loop has given
    // every control the new one.
    font_ = std::move(font);
    InvalidateRect(window_, nullptr, TRUE);
}

void OptionsDialog::Show(const ProfileOptions& options) {
    HWND format = Control("cbFormat");
    const auto known = std::find(std::begin(kFormats), std::end(kFormats), options.format);
    if (known != std::end(kFormats)) {
        SendMessageW(format, CB_SETCURSEL, static_cast<WPARAM>(known - std::begin(kFormats)), 0);
    } else {
        // A value written by hand or by a later version: shown, and kept unless changed.
        const LRESULT added = SendMessageW(
            format, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(options.format).c_str()));
        SendMessageW(format, CB_SETCURSEL, static_cast<WPARAM>(added), 0);
    }
    // Set as text rather than selected, so an order that is not among kLastmods shows as well.
    SetWindowTextW(Control("cbLastmod"), ToWide(options.lastmod).c_str());
    SetWindowTextW(Control("edIndex"), ToWide(options.index_name).c_str());
    SetWindowTextW(Control("edExclusions"), ToWide(options.exclusions).c_str());
    SetChecked(Control("chIndexable"), options.indexable);
    SetChecked(Control("chCleanUrls"), options.clean_urls);
    SetChecked(Control("chSlash"), options.slash);
    SetChecked(Control("chRobotsTxt"), options.robots_txt);
    SetChecked(Control("chSplit"), options.split);
    SetChecked(Control("chSort"), options.sort);
    SetChecked(Control("chAscii"), options.ascii);
    // BM_SETCHECK sends no BN_CLICKED, so the slash box has to be brought into line here.
    UpdateSlash();
}

// Reads the controls as they stand, so the window must still exist.
ProfileOptions OptionsDialog::Chosen() const {
    ProfileOptions options;
    // Indexes 0 to 2 are the rows of kFormats. A format Show did not know was added as item 3,
    // which fails the range test, so its own text is returned and the value survives an unchanged
    // OK. No selection (-1) takes the text too.
    const int format = Selected(Control("cbFormat"));
    options.format = format >= 0 && format < static_cast<int>(std::size(kFormats))
                         ? std::string(kFormats[format])
                         : FromWide(WindowText(Control("cbFormat")));
    options.lastmod = Trim(FromWide(WindowText(Control("cbLastmod"))));
    options.index_name = FromWide(WindowText(Control("edIndex")));
    options.exclusions = FromWide(WindowText(Control("edExclusions")));
    options.indexable = Checked(Control("chIndexable"));
    options.clean_urls = Checked(Control("chCleanUrls"));
    // A disabled box keeps its check mark, so the mark counts only together with clean URLs.
    // Switching those off and on again in the dialog brings the user's choice back.
    options.slash = options.clean_urls && Checked(Control("chSlash"));
    options.robots_txt = Checked(Control("chRobotsTxt"));
    options.split = Checked(Control("chSplit"));
    options.sort = Checked(Control("chSort"));
    options.ascii = Checked(Control("chAscii"));
    return options;
}

HWND OptionsDialog::Control(std::string_view name) const {
    const std::size_t index = IndexOf(name);
    return index < kItemCount ? controls_[index] : nullptr;
}

void OptionsDialog::OnCommand(int id, int code) {
    // The check comes before done_ is set, and the early return keeps the loop running with the
    // user's entries intact.
    if (id == IDOK && !ParseLastmodSources(Chosen().lastmod)) {
        // The run could not read these sources: the dialog stays, and says why.
        ShowWindow(Control("lbLastmodError"), SW_SHOW);
        MoveFocus(Control("cbLastmod"));
        return;
    }
    if (id == IDOK || id == IDCANCEL) {
        accepted_ = id == IDOK;
        done_ = true;
        return;
    }
    if (code == CBN_EDITCHANGE || code == CBN_SELCHANGE) {
        // Typing again takes the complaint away until the next OK.
        ShowWindow(Control("lbLastmodError"), SW_HIDE);
    }
    if (code == BN_CLICKED && id == kFirstId + static_cast<int>(IndexOf("chCleanUrls"))) {
        UpdateSlash();
    }
}

void OptionsDialog::MoveFocus(HWND control) const {
    if (control == nullptr) return;
    SetFocus(control);
    // A field reached by the keyboard is selected whole, so typing replaces it.
    if ((SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
        SendMessageW(control, EM_SETSEL, 0, -1);
    }
}

void OptionsDialog::UpdateSlash() const {
    // The slash belongs to clean URLs: a plain page's URL keeps its extension.
    EnableWindow(Control("chSlash"), Checked(Control("chCleanUrls")));
}

// Centres the dialog on its owner: for an owner 1000 wide at 200 and a dialog 500 wide, left is
// 200 + (1000 - 500) / 2 = 450. Without an owner the dialog's own rectangle stands in, the offset
// is 0 and it stays put. The result is then fitted to the monitor's work area, or kept as it is
// when the monitor cannot be queried.
void OptionsDialog::PlaceOverOwner() {
    RECT dialog{};
    GetWindowRect(window_, &dialog);
    RECT owner{};
    if (owner_ == nullptr || !GetWindowRect(owner_, &owner)) owner = dialog;
    const LONG width = dialog.right - dialog.left;
    const LONG height = dialog.bottom - dialog.top;
    const LONG left = owner.left + (owner.right - owner.left - width) / 2;
    const LONG top = owner.top + (owner.bottom - owner.top - height) / 2;
    RECT placed{left, top, left + width, top + height};
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    const HMONITOR monitor =
        MonitorFromWindow(owner_ != nullptr ? owner_ : window_, MONITOR_DEFAULTTONEAREST);
    if (GetMonitorInfoW(monitor, &info)) placed = MoveIntoArea(placed, info.rcWork);
    SetWindowPos(window_, nullptr, placed.left, placed.top, placed.right - placed.left,
                 placed.bottom - placed.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::optional<ProfileOptions> OptionsDialog::RunModal() {
    // Remembered so that an owner that was already disabled, as under another modal window, is not
    // enabled at the end.
    const bool owner_was_enabled = owner_ != nullptr && IsWindowEnabled(owner_);
    if (owner_was_enabled) EnableWindow(owner_, FALSE);
    ShowWindow(window_, SW_SHOW);
    SetFocus(Control("cbFormat"));
    // Emptied before the call, so a dialog opened from within the hook does not run it again. A
    // hook that ends the dialog sets done_, and the loop below is then never entered.
    if (auto hook = std::exchange(NextHook().next, nullptr)) hook(*this);
    MSG message{};
    while (!done_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // This loop has taken the WM_QUIT meant for the whole thread, so it is posted again
            // for the outer loop. An error (-1) ends the loop without that.
            if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // Handles Tab, Enter, Esc and the Alt letters; what it has processed must not be
        // dispatched a second time.
        if (window_ != nullptr && IsDialogMessageW(window_, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    std::optional<ProfileOptions> result;
    // Read while the controls still exist. If the window was destroyed during the loop the result
    // stays empty, even after an OK.
    if (accepted_ && window_ != nullptr) result = Chosen();
    // The owner is enabled again before the dialog goes, so that it gets the activation back.
    if (owner_was_enabled) EnableWindow(owner_, TRUE);
    if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
    return result;
}

}  // namespace velmora::win32
