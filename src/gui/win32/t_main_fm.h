#pragma once

#include <windows.h>
// After windows.h:
#include <shellapi.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_form_logic.h"
#include "app/main_view.h"
#include "app/part_box.h"
#include "app/window_handlers.h"
#include "gui/win32/log_list.h"
#include "gui/win32/main_fm_controls.h"
#include "gui/win32/part_combo.h"
#include "gui/win32/window_tasks.h"
#include "settings/settings_store.h"

namespace velmora::win32 {

// The program's one window on Windows. Its window procedure forwards each event to
// MainFormLogic through RunHandler, so no exception reaches Windows, and the window shows what
// the logic tells it. When the desktop session ends (a log-off, a shut-down), it stops a run
// and saves its settings before it answers, since Windows may end the process right after.
class TMainFM : public MainView {
  public:
    // Creates the window, hidden, at its design place with the design's client area for its
    // dpi, and runs FormCreate. `store` holds the settings loaded by Show and saved when the
    // window closes; «Создать» runs `list_run` (a test's may walk slower). Throws
    // std::runtime_error when Windows cannot create the window.
    explicit TMainFM(std::unique_ptr<SettingsStore> store,
                     HINSTANCE instance = GetModuleHandleW(nullptr),
                     ListRun list_run = RunSiteList);
    // Destroys the window if it still exists, which runs FormDestroy.
    ~TMainFM() override;
    TMainFM(const TMainFM&) = delete;
    TMainFM& operator=(const TMainFM&) = delete;

    // Loads the settings (FormShow), then shows the window with the stored placement.
    void Show();
    // Called once the window is destroyed, after FormDestroy (the program ends its loop here).
    void OnDestroyed(std::function<void()> callback) { on_destroyed_ = std::move(callback); }

    // The window, or nullptr once destroyed.
    HWND Handle() const { return window_; }
    // The control named in the design table, e.g. "btRun"; nullptr when there is none.
    HWND Control(std::string_view name) const;
    // The tooltip control of the buttons that show only an image.
    HWND Tooltips() const;
    // Whether a run goes on (MainFormLogic::Running): it runs beside the window, reporting
    // through PostToWindow.
    bool Running() const { return logic_->Running(); }

    std::string FieldText(Field field) const override;
    void SetFieldText(Field field, const std::string& text) override;
    std::string SelectedPathText() const override;
    std::string PartText() const override;
    void SetPartText(const std::string& text) override;
    std::vector<std::string> PartItems() const override;
    void SetPartItems(const std::vector<std::string>& items) override;
    int PartIndex() const override;
    void SetPartIndex(int index) override;
    // The normal bounds as GetWindowPlacement gives them (outer size), in screen coordinates,
    // and the window state.
    WindowBounds Bounds() const override;
    // Applied with SetWindowPlacement (a client size is made the outer size for the window's
    // style and dpi first); a size below the window's minimum grows to it, and bounds entirely
    // off every monitor come back onto the nearest one. Before Show the bounds are kept and
    // applied when the window is shown.
    void SetBounds(const WindowBounds& bounds) override;
    // The plain list box shows every kind alike; the kind is kept as the item's data. The log
    // follows its newest line while the user has not scrolled away from the end; pressing
    // "Создать" brings the end back.
    void AddLogLine(const LogLine& line) override;
    // Counts nested calls; the wait cursor shows until the outermost run ends.
    void SetBusyCursor(bool busy) override;
    // Runs pending messages only when some 15 ms have passed since it last did, so that a walk
    // calling it for every directory entry stays fast.
    void ProcessPendingEvents() override;
    bool ConfirmWarning(const std::string& message) override;
    void ShowErrorReport(const std::string& message) override;
    // The options dialog (OptionsDialog), modal over the window.
    std::optional<ProfileOptions> EditOptions(const ProfileOptions& current) override;
    // «Создать» becomes «Стоп» during a run: a click or Esc then calls btStopClick.
    void SetRunning(bool running) override;
    // The folders and pages counted so far, in the run's "..." line.
    void ShowProgress(const WalkProgress& progress) override;
    // Queued under a mutex and run when the window's private message arrives (WindowTasks);
    // dropped once the window is destroyed.
    void PostToWindow(std::function<void()> task) override;
    // Posted: the window saves its settings and is destroyed once the current message is done.
    void CloseNow() override;

  private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam);
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
    void OnCreate();
    void OnCommand(int id, int code);
    LRESULT OnListKey(HWND list, UINT virtual_key) const;
    void OnPartEdited();
    void OnPartPicked();
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    void OnGetMinMaxInfo(MINMAXINFO& info) const;
    // The outer size of the smallest client area in which no control covers another.
    SIZE MinimumWindowSize() const;
    bool OnSetCursor();
    void OnClose();
    void OnCloseNow();
    // The log: a line opened (Enter, double-click), its menu, the shell's answer logged.
    void OpenLogLine(int index);
    void OpenTarget(const std::string& path);
    void OnLogMenu(HWND list, LPARAM position);
    // The folder field: the picker, a folder dropped from Explorer.
    void OnBrowse();
    void OnDropFiles(HDROP drop);
    void SetPathAsTyped(const std::wstring& path);
    void OnEndSession();
    void OnDestroy();
    void Dispatch(void (MainFormLogic::*handler)());
    HWND FieldEdit(Field field) const;
    void RefreshCursor() const;

    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<MainFormLogic> logic_;
    HWND window_ = nullptr;
    std::unique_ptr<MainFmControls> controls_;
    std::unique_ptr<LogList> log_;
    std::unique_ptr<PartCombo> part_combo_;
    std::unique_ptr<PartBox> part_box_;
    std::function<void()> on_destroyed_;
    std::optional<WindowBounds> bounds_before_show_;
    HWND last_focus_ = nullptr;
    HandlerGate handlers_;
    int busy_depth_ = 0;
    int quiet_depth_ = 0;  // > 0 while the window changes its own controls
    bool shown_ = false;
    bool running_ = false;
    EventPace event_pace_;
    WindowTasks tasks_;
};

}  // namespace velmora::win32
