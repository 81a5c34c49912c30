#pragma once

#include <QMargins>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_form_logic.h"
#include "app/main_view.h"
#include "app/part_box.h"
#include "app/window_handlers.h"
#include "gui/qt/main_fm_layout.h"
#include "gui/qt/part_combo.h"
#include "gui/qt/window_placement.h"
#include "settings/settings_store.h"

class QLineEdit;
class QShortcut;

namespace velmora {

// The program's one window. It forwards every event to MainFormLogic, each through RunHandler
// so that no exception reaches Qt's event loop, and shows what the logic tells it.
class TMainFM : public QWidget, public MainView {
    Q_OBJECT

  public:
    // Builds the window, hidden, at its designed place and size, and runs FormCreate. `store`
    // holds the settings loaded when the window is first shown and saved when it closes. The
    // focus starts on btRun, the first control of the tab order.
    explicit TMainFM(std::unique_ptr<SettingsStore> store, QWidget* parent = nullptr);
    // Runs FormDestroy, which saves any storage still unsaved since its last load.
    ~TMainFM() override;
    TMainFM(const TMainFM&) = delete;
    TMainFM& operator=(const TMainFM&) = delete;

    std::string FieldText(Field field) const override;
    void SetFieldText(Field field, const std::string& text) override;
    // The selection in edPath, or the one it had when the user last left it: clicking Save
    // moves the focus away and Qt drops the selection, but it names the profile all the same.
    std::string SelectedPathText() const override;
    std::string PartText() const override;
    void SetPartText(const std::string& text) override;
    std::vector<std::string> PartItems() const override;
    void SetPartItems(const std::vector<std::string>& items) override;
    int PartIndex() const override;
    void SetPartIndex(int index) override;
    // The frame's place and outer size; in the normal state's bounds while the window is
    // maximized or minimized. Until the window manager has framed the window, the frame is
    // taken to be kFrameAllowance.
    WindowBounds Bounds() const override;
    // Places the window on the nearest screen, never larger than its available area. An outer
    // size met before the frame is known gets kFrameAllowance for the frame, and the client
    // area is made right once the window manager has told the real one.
    void SetBounds(const WindowBounds& bounds) override;
    // The first show loads the settings before the window reaches the window manager, so the
    // stored place is where the frame goes (later the frame's size is not yet known).
    void setVisible(bool visible) override;
    // Warning and error lines stand out in colours that follow the palette. The log follows its
    // newest line (see LogList).
    void AddLogLine(const LogLine& line) override;
    void SetBusyCursor(bool busy) override;
    // Runs pending events only when some 15 ms have passed since it last did, so that a walk
    // calling it for every directory entry stays fast.
    void ProcessPendingEvents() override;
    bool ConfirmWarning(const std::string& message) override;
    void ShowErrorReport(const std::string& message) override;
    // The options dialog (OptionsDialog), modal over the window.
    std::optional<ProfileOptions> EditOptions(const ProfileOptions& current) override;
    // While a run goes on btRun reads «Стоп» and, as Esc does, calls btStopClick.
    void SetRunning(bool running) override;
    // The counts replace the «...» line's text while the run goes on (the newest line when the
    // first count comes; a line of its own when that is some other line); it reads «...» again
    // once the run has ended.
    void ShowProgress(const WalkProgress& progress) override;
    // Queued to the window's event loop (any thread may post; a task posted after the window is
    // gone is dropped), each run through RunHandler.
    void PostToWindow(std::function<void()> task) override;
    // Closes the window from the event loop, soon after the caller has returned.
    void CloseNow() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A close the logic puts off (FormCloseQuery: a run is stopping) is ignored; the logic
    // closes the window once the run has ended. A close requested while a handler runs (from
    // inside its event processing) waits until the outermost handler has returned.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Dispatch(void (MainFormLogic::*handler)());
    void ApplyBounds(const WindowBounds& bounds);
    void KeepNormalBounds();
    void RememberNormalBounds(const QRect& bounds, const std::optional<QMargins>& frame);
    void ForgetBoundsOfAMaximizeSteps();
    void ForgetBoundsOfAMaximize();
    void RestoreNormalPlace();
    // The frame's margins once the window manager has framed the window; none before.
    std::optional<QMargins> KnownFrame() const;
    // The frame the normal bounds' outer size is reckoned with.
    QMargins NormalFrame() const;
    void StartFrameChecks();
    void FitClientToFrame();
    void OnPartTextEdited();
    void OnRunClicked();
    void ConnectEvents();
    QLineEdit* FieldEdit(Field field) const;

    std::unique_ptr<SettingsStore> store_;
    MainFmWidgets ui_;
    PartCombo part_combo_;
    PartBox part_box_;
    std::unique_ptr<MainFormLogic> logic_;
    HandlerGate handlers_;
    QShortcut* stop_key_ = nullptr;  // Esc, only while a run goes on
    bool running_ = false;
    // The log's row that shows the run's counts; -1 before the first count of a run.
    int progress_row_ = -1;
    bool shown_before_ = false;
    // While the settings load, the bounds come one value at a time; they are placed together
    // once all are known, so that no half-set rectangle is fitted to the screen.
    std::optional<WindowBounds> loading_bounds_;
    QString left_path_selection_;
    // The frame's place and the client size in the normal state, kept here because Qt's own
    // normal geometry is wrong for a window that was maximized before it was first framed.
    QRect normal_bounds_;
    // The last few normal bounds, newest last, to look back past the steps of a maximize, each
    // with the frame known when the window first had them: a window manager may give the
    // window its maximized frame before it says that the window is maximized.
    struct NormalPlace {
        QRect bounds;
        std::optional<QMargins> frame;
    };
    std::deque<NormalPlace> recent_normal_bounds_;
    // Where the frame goes back to after un-maximizing, and how often it may still be put
    // there: the frame's size changes with the state, and the first move may use the old one.
    QPoint restoring_to_;
    int restore_tries_ = 0;
    int restore_checks_ = 0;
    QTimer restore_timer_;
    // The frame in the normal state as last seen, or the allowance before any was seen.
    QMargins normal_frame_ = kFrameAllowance;
    // The frame that an outer size was turned into a client size with, while the real one is
    // not known yet; looked for every so often for a while after the window is shown.
    std::optional<QMargins> estimated_frame_;
    QSize estimated_client_;  // the normal client size that the estimate gave
    // The frame seen as the window left the maximized state, which the manager may not have
    // changed to the normal one yet.
    std::optional<QMargins> sized_frame_;
    int frame_checks_ = 0;
    QTimer frame_timer_;
    EventPace event_pace_;
};

}  // namespace velmora
