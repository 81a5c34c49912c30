#include "gui/win32/t_main_fm.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "app/main_fm_design.h"
#include "gui/win32/dpi.h"
#include "gui/win32/log_menu.h"
#include "gui/win32/message_boxes.h"
#include "gui/win32/message_loop.h"
#include "gui/win32/resource.h"
#include "gui/win32/window_placement.h"
#include "platform/utf16.h"
#include "platform/windows_error.h"
#include "text/text.h"
#include "texts/window.h"

namespace velmora::win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"Norvane";
// Closes the window without asking the logic again (MainView::CloseNow).
constexpr UINT kCloseNowMessage = WM_APP + 32;
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW window_class{};
    if (GetClassInfoExW(instance, kWindowClass, &window_class)) return;
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_VELMORA));
    window_class.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_VELMORA),
                                                         IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                         GetSystemMetrics(SM_CYSMICON), 0));
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    window_class.lpszClassName = kWindowClass;
    if (RegisterClassExW(&window_class) == 0) {
        throw std::runtime_error(FillTemplate(texts::kWindowClassNotRegistered,
                                              {platform::SystemMessage(GetLastError())}));
    }
}

int SaturatedSum(int a, LONG b) {
    return static_cast<int>(std::clamp<std::int64_t>(
        std::int64_t{a} + b, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

TMainFM::TMainFM(std::unique_ptr<SettingsStore> store, HINSTANCE instance, ListRun list_run)
    : store_(std::move(store)),
      logic_(std::make_unique<MainFormLogic>(*this, *store_, std::move(list_run))) {
    RegisterWindowClass(instance, &TMainFM::WindowProcedure);
    const SIZE size = WindowSizeForClient(kDesignClientWidth, kDesignClientHeight, kWindowStyle,
                                          kWindowExStyle, kDesignDpi);
    window_ = CreateWindowExW(kWindowExStyle, kWindowClass, ToWide(kMainFmCaption).c_str(),
                              kWindowStyle, kDesignLeft, kDesignTop, size.cx, size.cy, nullptr,
                              nullptr, instance, this);
    if (window_ == nullptr) {
        throw std::runtime_error(
            FillTemplate(texts::kWindowNotCreated, {platform::SystemMessage(GetLastError())}));
    }
    RECT rect{};
    GetWindowRect(window_, &rect);
    // The design's place may run off a small screen (1366 x 768, or 144 dpi on 1280 x 800):
    // the first placement keeps the window inside its monitor's work area.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        rect = MoveIntoArea(rect, monitor.rcWork);
        SetWindowPos(window_, nullptr, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    bounds_before_show_ =
        WindowBounds{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    Dispatch(&MainFormLogic::FormCreate);
}

TMainFM::~TMainFM() {
    if (window_ != nullptr) DestroyWindow(window_);
}

LRESULT CALLBACK TMainFM::WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        auto* self = static_cast<TMainFM*>(create->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TMainFM*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
    try {
        return self->HandleMessage(message, wparam, lparam);
    } catch (const std::exception& error) {
        // Handlers report their own errors; this keeps anything else from unwinding through
        // Windows, which cannot pass it on.
        self->ShowErrorReport(error.what());
    } catch (...) {
        self->ShowErrorReport("Unknown error");
    }
    return 0;
}

LRESULT TMainFM::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE:
            OnCreate();
            return 0;
        case WM_SIZE:
            if (controls_ && wparam != SIZE_MINIMIZED) {
                controls_->Arrange(LOWORD(lparam), HIWORD(lparam));
            }
            return 0;
        case WM_GETMINMAXINFO:
            // Sent before WM_CREATE too, when there are no controls to keep apart yet.
            if (!controls_) break;
            OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lparam));
            return 0;
        case WM_DPICHANGED:
            OnDpiChanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
            return 0;
        case WM_COMMAND:
            OnCommand(LOWORD(wparam), HIWORD(wparam));
            return 0;
        case WM_VKEYTOITEM:
            return OnListKey(reinterpret_cast<HWND>(lparam), LOWORD(wparam));
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
            if (item.CtlType == ODT_LISTBOX) {
                if (log_) log_->Draw(item);
            } else {
                MainFmControls::DrawBevel(item);
            }
            return TRUE;
        }
        case WM_MEASUREITEM:
            // Sent while the log is created; LB_SETITEMHEIGHT follows each dpi.
            reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)->itemHeight =
                static_cast<UINT>(ScaleToDpi(kLogItemHeight, static_cast<int>(WindowDpi(window_))));
            return TRUE;
        case WM_CONTEXTMENU:
            if (reinterpret_cast<HWND>(wparam) == Control("lbResult")) {
                OnLogMenu(reinterpret_cast<HWND>(wparam), lparam);
                return 0;
            }
            break;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wparam));
            return 0;
        case WindowTasks::kMessage:
            tasks_.RunQueued();
            return 0;
        case kCloseNowMessage:
            OnCloseNow();
            return 0;
        case WM_SETCURSOR:
            if (OnSetCursor()) return TRUE;
            break;
        case WM_ACTIVATE:
            // A plain window forgets its focused control when it loses activation.
            if (LOWORD(wparam) == WA_INACTIVE) last_focus_ = GetFocus();
            break;
        case WM_SETFOCUS:
            SetFocus(last_focus_ != nullptr && IsChild(window_, last_focus_) ? last_focus_
                                                                             : Control("btRun"));
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        case WM_QUERYENDSESSION:
            // Nothing is left to ask about: the session's end saves the settings as a close
            // does, and a run stops without touching its list file.
            return TRUE;
        case WM_ENDSESSION:
            if (wparam != FALSE) OnEndSession();
            return 0;
        case WM_DESTROY:
            OnDestroy();
            return 0;
        case WM_NCDESTROY:
            tasks_.SetWindow(nullptr);
            SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            window_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}

void TMainFM::OnCreate() {
    const UINT dpi = WindowDpi(window_);
    controls_ = std::make_unique<MainFmControls>(window_, GetModuleHandleW(nullptr), dpi);
    log_ = std::make_unique<LogList>(Control("lbResult"));
    part_combo_ = std::make_unique<PartCombo>(Control("cbPart"), quiet_depth_);
    part_box_ = std::make_unique<PartBox>(*part_combo_);
    tasks_.SetWindow(window_);
    // Folders dropped from Explorer on the window or any of its controls land here.
    DragAcceptFiles(window_, TRUE);
    if (dpi != static_cast<UINT>(kDesignDpi)) {
        const SIZE size =
            WindowSizeForClient(ScaleToDpi(kDesignClientWidth, static_cast<int>(dpi)),
                                ScaleToDpi(kDesignClientHeight, static_cast<int>(dpi)),
                                kWindowStyle, kWindowExStyle, dpi);
        SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TMainFM::OnCommand(int id, int code) {
    if (quiet_depth_ > 0 || !controls_) return;
    if (id == IDCANCEL) {
        // Esc, as IsDialogMessage passes it on: the Stop's key during a run.
        if (running_) Dispatch(&MainFormLogic::btStopClick);
        return;
    }
    if (id == IDOK) {
        // Enter on a log line opens what it names.
        if (GetFocus() == Control("lbResult")) OpenLogLine(log_->CaretLine());
        return;
    }
    if (id == kLogOpen || id == kLogOpenFolder || id == kLogCopy) return;  // OnLogMenu's
    const std::string_view name = controls_->NameOfId(id);
    if (code == BN_CLICKED && name == "btRun") {
        if (running_) {
            Dispatch(&MainFormLogic::btStopClick);
            return;
        }
        // A log scrolled up stays there as lines come, but a new run's lines are the ones to
        // see.
        log_->ShowEnd();
        Dispatch(&MainFormLogic::btRunClick);
    }
    if (code == BN_CLICKED && name == "btSave") Dispatch(&MainFormLogic::btSaveClick);
    if (code == BN_CLICKED && name == "btDelete") Dispatch(&MainFormLogic::btDeleteClick);
    if (code == BN_CLICKED && name == "btOptions") Dispatch(&MainFormLogic::btOptionsClick);
    if (code == BN_CLICKED && name == "btBrowse") OnBrowse();
    if (code == CBN_EDITCHANGE && name == "cbPart") OnPartEdited();
    if (code == CBN_SELCHANGE && name == "cbPart") OnPartPicked();
    if (code == LBN_DBLCLK && name == "lbResult") OpenLogLine(log_->CaretLine());
}

LRESULT TMainFM::OnListKey(HWND list, UINT virtual_key) const {
    // -2: the key is taken; -1: the list box does what it always does with it.
    return log_ && list == Control("lbResult") && log_->HandleKey(virtual_key) ? -2 : -1;
}

void TMainFM::OnPartEdited() {
    part_box_->TextEdited();
    Dispatch(&MainFormLogic::cbPartChange);
}

void TMainFM::OnPartPicked() {
    // The box shows the picked item's text only after this notification; the logic reads it
    // now.
    part_box_->ItemPicked();
    Dispatch(&MainFormLogic::cbPartChange);
}

void TMainFM::OnDpiChanged(UINT dpi, const RECT& suggested) {
    controls_->SetDpi(dpi);
    log_->FontChanged();
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(window_, &client);
    controls_->Arrange(client.right, client.bottom);
}

void TMainFM::OnGetMinMaxInfo(MINMAXINFO& info) const {
    const SIZE minimum = MinimumWindowSize();
    info.ptMinTrackSize = {minimum.cx, minimum.cy};
}

SIZE TMainFM::MinimumWindowSize() const {
    // The controls' dpi: the one the window is laid out for.
    const UINT dpi = controls_ ? controls_->dpi() : WindowDpi(window_);
    const int scale = static_cast<int>(dpi);
    return WindowSizeForClient(ScaleToDpi(kMinimumClientWidth, scale),
                               ScaleToDpi(kMinimumClientHeight, scale), kWindowStyle,
                               kWindowExStyle, dpi);
}

bool TMainFM::OnSetCursor() {
    if (busy_depth_ == 0) return false;
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return true;
}

void TMainFM::OnClose() {
    if (!handlers_.MayCloseNow()) return;
    bool may_close = true;
    // During a run the logic stops it and closes the window (CloseNow) once it has ended.
    RunHandler(*this, [this, &may_close] { may_close = logic_->FormCloseQuery(); });
    if (!may_close) return;
    Dispatch(&MainFormLogic::FormClose);
    DestroyWindow(window_);
}

void TMainFM::OnCloseNow() {
    if (window_ == nullptr || !handlers_.MayCloseNow()) return;
    Dispatch(&MainFormLogic::FormClose);
    DestroyWindow(window_);
}

void TMainFM::OnEndSession() {
    // Windows may end the process as soon as this message is answered, so the settings are
    // saved now, even during a run; the run stops at its next entry and the window closes
    // after it, if the process still lives.
    if (handlers_.EndSession(*this, [this] { logic_->FormClose(); }) && window_ != nullptr) {
        PostMessageW(window_, WM_CLOSE, 0, 0);
    }
}

void TMainFM::OnDestroy() {
    Dispatch(&MainFormLogic::FormDestroy);
    if (on_destroyed_) on_destroyed_();
}

void TMainFM::Dispatch(void (MainFormLogic::*handler)()) {
    if (handlers_.Run(*this, [this, handler] { (logic_.get()->*handler)(); }) &&
        window_ != nullptr) {
        PostMessageW(window_, WM_CLOSE, 0, 0);
    }
}

void TMainFM::Show() {
    if (shown_) return;
    Dispatch(&MainFormLogic::FormShow);
    shown_ = true;
    if (bounds_before_show_) SetBounds(*std::exchange(bounds_before_show_, std::nullopt));
    UpdateWindow(window_);
}

HWND TMainFM::Control(std::string_view name) const {
    return controls_ ? controls_->Control(name) : nullptr;
}

HWND TMainFM::Tooltips() const { return controls_ ? controls_->Tooltips() : nullptr; }

WindowBounds TMainFM::Bounds() const {
    if (bounds_before_show_) return *bounds_before_show_;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    GetWindowPlacement(window_, &placement);
    return BoundsFromPlacement(placement, WorkspaceOrigin());
}

void TMainFM::SetBounds(const WindowBounds& bounds) {
    if (bounds_before_show_) {
        bounds_before_show_ = bounds;
        return;
    }
    WindowBounds outer = bounds;
    if (!bounds.frame_included) {
        // The frame of an empty client area, added on, as any int may be stored.
        const SIZE frame =
            WindowSizeForClient(0, 0, kWindowStyle, kWindowExStyle, WindowDpi(window_));
        outer.width = SaturatedSum(bounds.width, frame.cx);
        outer.height = SaturatedSum(bounds.height, frame.cy);
        outer.frame_included = true;
    }
    const POINT origin = WorkspaceOrigin();
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    GetWindowPlacement(window_, &placement);
    placement = PlacementWithBounds(placement, outer, origin, MinimumWindowSize());
    BringOntoMonitor(placement, origin);
    SetWindowPlacement(window_, &placement);
}

void TMainFM::SetBusyCursor(bool busy) {
    if (busy) {
        ++busy_depth_;
    } else if (busy_depth_ > 0) {
        --busy_depth_;
    }
    RefreshCursor();
}

void TMainFM::RefreshCursor() const {
    if (busy_depth_ > 0) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return;
    }
    // Let the window under the pointer choose its cursor again, as a mouse move would.
    POINT point{};
    HWND under = GetCursorPos(&point) ? WindowFromPoint(point) : nullptr;
    if (under != nullptr && (under == window_ || IsChild(window_, under))) {
        const LRESULT hit = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
        SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                     MAKELPARAM(hit, WM_MOUSEMOVE));
    } else {
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    }
}

void TMainFM::ProcessPendingEvents() {
    if (!event_pace_.Due()) return;
    RunPendingMessages(window_);
    event_pace_.Ran();
}

bool TMainFM::ConfirmWarning(const std::string& message) {
    return MessageBoxes::Show(window_, message, texts::kWarningCaption,
                              MB_OKCANCEL | MB_ICONWARNING) == IDOK;
}

void TMainFM::ShowErrorReport(const std::string& message) {
    MessageBoxes::Show(window_, message, kMainFmCaption, MB_OK | MB_ICONERROR);
}

}  // namespace velmora::win32
