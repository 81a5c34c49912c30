#pragma once

#include <QWidget>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form_logic.h"
#include "app/main_view.h"
#include "app/settings_store.h"
#include "qt/main_fm_layout.h"

class QLineEdit;

namespace velmora {

// The program's one window. It forwards every event to MainFormLogic, each through RunHandler
// so that no exception reaches Qt's event loop, and shows what the logic tells it.
class TMainFM : public QWidget, public MainView {
    Q_OBJECT

  public:
    // Builds the window, hidden, at its designed place and size, and runs FormCreate. `store`
    // holds the settings loaded when the window is first shown and saved when it closes.
    explicit TMainFM(std::unique_ptr<SettingsStore> store, QWidget* parent = nullptr);
    // Runs FormDestroy, which saves any storage still unsaved since its last load.
    ~TMainFM() override;
    TMainFM(const TMainFM&) = delete;
    TMainFM& operator=(const TMainFM&) = delete;

    std::string FieldText(Field field) const override;
    void SetFieldText(Field field, const std::string& text) override;
    std::string SelectedPathText() const override;
    std::string PartText() const override;
    void SetPartText(const std::string& text) override;
    std::vector<std::string> PartItems() const override;
    void SetPartItems(const std::vector<std::string>& items) override;
    int PartIndex() const override;
    void SetPartIndex(int index) override;
    WindowBounds Bounds() const override;
    void SetBounds(const WindowBounds& bounds) override;
    void AddLogLine(const std::string& line) override;
    void SetBusyCursor(bool busy) override;
    // Runs pending events only when some 15 ms have passed since it last did, so that a walk
    // calling it for every directory entry stays fast.
    void ProcessPendingEvents() override;
    bool ConfirmWarning(const std::string& message) override;
    void ShowErrorReport(const std::string& message) override;

  protected:
    void showEvent(QShowEvent* event) override;
    // A close requested while a handler runs (from inside its event processing) waits until
    // the outermost handler has returned, so a run is never cut short.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Dispatch(void (MainFormLogic::*handler)());
    void OnPartTextEdited(const QString& text);
    void ConnectEvents();
    QLineEdit* FieldEdit(Field field) const;

    std::unique_ptr<SettingsStore> store_;
    MainFmWidgets ui_;
    std::unique_ptr<MainFormLogic> logic_;
    int handler_depth_ = 0;
    bool close_pending_ = false;
    bool shown_before_ = false;
    std::chrono::steady_clock::time_point events_processed_at_{};
};

}  // namespace velmora
