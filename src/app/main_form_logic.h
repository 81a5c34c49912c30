#pragma once

#include <functional>
#include <memory>

#include "app/main_view.h"
#include "app/settings_store.h"

namespace velmora {

// The window's command logic: its event handlers, the profile preamble and the two property
// storages psFile and psProp over the settings store (reMain). A front end forwards the
// window's events here and shows what it is told through MainView.
class MainFormLogic {
  public:
    MainFormLogic(MainView& view, SettingsStore& store);
    ~MainFormLogic();
    MainFormLogic(const MainFormLogic&) = delete;
    MainFormLogic& operator=(const MainFormLogic&) = delete;

    // Window life cycle: created (adds the version line), shown (loads psProp, then psFile),
    // close requested and accepted (psFile, then psProp save if loaded), destroyed.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();

    // Event handlers; names as the window's components and events.
    void btRunClick();
    void btSaveClick();
    void btDeleteClick();
    void cbPartChange();
    void psFileAfterLoadProps();
    void psPropAfterLoadProps();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Runs one handler at the window's edge: an exception that escapes it is shown through
// view.ShowErrorReport and goes no further, so the window stays usable.
void RunHandler(MainView& view, const std::function<void()>& handler);

}  // namespace velmora
