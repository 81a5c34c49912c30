#include <string>
#include <vector>

#include "gui/win32/log_menu.h"
#include "gui/win32/options_dialog.h"
#include "gui/win32/shell_calls.h"
#include "gui/win32/t_main_fm.h"
#include "gui/win32/window_text.h"
#include "platform/paths.h"
#include "platform/utf16.h"
#include "text/text.h"
#include "texts/window.h"

// The parts of TMainFM beyond the described window: the options dialog, runs that can be
// watched and stopped, the log's lines opened, and the folder field's picker and drops.

namespace velmora::win32 {
namespace {

constexpr UINT kCloseNowMessage = WM_APP + 32;  // t_main_fm.cpp handles it

// The folder that holds `path`, a file or a folder (with or without its final separator).
std::string HoldingFolder(std::string path) {
    while (!path.empty() && platform::IsPathSeparator(path.back())) path.pop_back();
    return std::string(platform::SplitLastName(std::string_view(path)).folder);
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::optional<ProfileOptions> TMainFM::EditOptions(const ProfileOptions& current) {
    OptionsDialog dialog(window_, current);
    return dialog.RunModal();
}

void TMainFM::SetRunning(bool running) {
    running_ = running;
    if (controls_) controls_->ShowRunning(running);
}

void TMainFM::ShowProgress(const WalkProgress& progress) {
    log_->ShowProgress(
        FillTemplate(texts::kRunProgress, {progress.folders_read, progress.pages_found}));
}

void TMainFM::PostToWindow(std::function<void()> task) { tasks_.Post(std::move(task)); }

void TMainFM::CloseNow() {
    if (window_ != nullptr) PostMessageW(window_, kCloseNowMessage, 0, 0);
}

void TMainFM::OpenLogLine(int index) {
    const std::string target = log_->Target(index);
    if (!target.empty()) OpenTarget(target);
}

void TMainFM::OpenTarget(const std::string& path) {
    const std::string reason = ShellCalls::Open(window_, ToWide(path));
    if (!reason.empty()) AddLogLine(ErrorLine(FillTemplate(texts::kCannotOpen, {path, reason})));
}

void TMainFM::OnLogMenu(HWND list, LPARAM position) {
    POINT point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    int line = log_->CaretLine();
    if (position == -1) {
        // From the keyboard (Shift+F10, the menu key): at the line with the focus.
        RECT rect{};
        SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(std::max(line, 0)),
                     reinterpret_cast<LPARAM>(&rect));
        point = {rect.left, rect.bottom};
        ClientToScreen(list, &point);
    } else {
        POINT client = point;
        ScreenToClient(list, &client);
        const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
        if (HIWORD(hit) == 0) {
            line = LOWORD(hit);
            // A right click on a line outside the selection selects it alone, as Explorer does.
            if (SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(line), 0) <= 0) {
                SendMessageW(list, LB_SETSEL, FALSE, -1);
                SendMessageW(list, LB_SETSEL, TRUE, line);
            }
            SendMessageW(list, LB_SETCARETINDEX, static_cast<WPARAM>(line), FALSE);
        }
    }
    const std::string target = log_->Target(line);
    const bool has_selection = SendMessageW(list, LB_GETSELCOUNT, 0, 0) > 0;
    switch (LogMenu::Show(window_, point, !target.empty(), has_selection)) {
        case kLogOpen:
            OpenTarget(target);
            break;
        case kLogOpenFolder:
            OpenTarget(HoldingFolder(target));
            break;
        case kLogCopy:
            log_->CopySelection();
            break;
        default:
            break;
    }
}

void TMainFM::OnBrowse() {
    if (const auto folder = ShellCalls::PickFolder(window_, WindowText(Control("edPath")))) {
        SetPathAsTyped(*folder);
    }
}

void TMainFM::OnDropFiles(HDROP drop) {
    // The first folder dropped, as a path: files and the rest of a drop are left alone.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        if (!path.empty() && IsFolder(path)) {
            SetPathAsTyped(path);
            break;
        }
    }
    DragFinish(drop);
}

void TMainFM::SetPathAsTyped(const std::wstring& path) {
    HWND edit = Control("edPath");
    // Not quiet: the field changes as if typed, and the window notes it as such.
    SetWindowTextW(edit, path.c_str());
    SendMessageW(edit, EM_SETSEL, path.size(), static_cast<LPARAM>(path.size()));
    SetFocus(edit);
}

}  // namespace velmora::win32
