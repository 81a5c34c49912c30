#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "gui/win32/win_handles.h"
#include "settings/profile_layout.h"

namespace velmora::win32 {

// The modal dialog over a profile's list options, built in code as the main window is: a
// window of its own class whose controls come from one table, placed for the dialog's dpi.
// IsDialogMessage gives it Tab, the Alt letters of its labels, Enter for OK and Esc for Cancel.
class OptionsDialog {
  public:
    // Creates the dialog, hidden, over `owner` (centred on it and inside its monitor's work
    // area), showing `current`. Throws std::runtime_error when Windows cannot create it.
    OptionsDialog(HWND owner, const ProfileOptions& current);
    ~OptionsDialog();
    OptionsDialog(const OptionsDialog&) = delete;
    OptionsDialog& operator=(const OptionsDialog&) = delete;

    // Shows the dialog and runs its messages, the owner disabled, until OK or Cancel (or a
    // close); the options chosen, or nullopt for Cancel. A WM_QUIT met is posted again.
    std::optional<ProfileOptions> RunModal();

    // What the controls show now, as options: the slash only with clean URLs.
    ProfileOptions Chosen() const;
    // The dialog's window and its control named `name` (e.g. "cbFormat"); nullptr for none.
    HWND Handle() const { return window_; }
    HWND Control(std::string_view name) const;

    // The dialog's outer size at `dpi`.
    static SIZE OuterSize(UINT dpi);

    // For tests: the next dialog, once shown, is handed to `hook` before its messages run; the
    // hook may set controls and press OK or Cancel.
    static void SetNextHook(std::function<void(OptionsDialog&)> hook);

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
    void CreateControls();
    void Arrange();
    void Show(const ProfileOptions& options);
    void OnCommand(int id, int code);
    void UpdateSlash() const;
    void MoveFocus(HWND control) const;
    void PlaceOverOwner();

    HWND owner_;
    HWND window_ = nullptr;
    UINT dpi_;
    std::array<HWND, 24> controls_{};
    UniqueHfont font_;
    bool done_ = false;
    bool accepted_ = false;
};

}  // namespace velmora::win32
