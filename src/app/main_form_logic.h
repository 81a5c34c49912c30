#pragma once

#include <functional>
#include <memory>

#include "app/main_view.h"
#include "list/list_options.h"
#include "run/run_command.h"
#include "run/run_plan.h"
#include "run/run_reporter.h"
#include "settings/settings_store.h"

namespace velmora {

// What «Создать» runs once the profile is ready: RunSiteList, unless a test walks slower.
using ListRun = std::function<RunSummary(const RunInputs&, RunReporter&, const ListOptions&)>;

// The window's command logic: its event handlers, the profile preamble and the two property
// storages psFile and psProp over the settings store (reMain). A front end forwards the
// window's events here and shows what it is told through MainView.
class MainFormLogic {
  public:
    // `view` and `store` must outlive the logic. Nothing is read or written until FormShow.
    MainFormLogic(MainView& view, SettingsStore& store, ListRun list_run = RunSiteList);
    ~MainFormLogic();
    MainFormLogic(const MainFormLogic&) = delete;
    MainFormLogic& operator=(const MainFormLogic&) = delete;

    // Window created: adds MakeVersionLine("Версия ") as the log's first line (information).
    void FormCreate();
    // Window shown: psProp loads (section "Part"), then psFile ("MainForm"), whose after-load
    // handler selects the first profile and loads it. Load errors are ignored. With no profile
    // saved, an information line says how to begin. A store whose ReadProblem is not empty
    // gives an error line naming it instead, and nothing is loaded (so nothing is saved, at
    // close or before).
    void FormShow();
    // Close requested and accepted: psFile saves if loaded, then psProp. The other storage
    // still saves after a failure; the failures make one ShowErrorReport that gives the
    // store's reason and what was not saved. Never throws.
    void FormClose();
    // Window destroyed: psProp, then psFile, saves if loaded and not saved since; a storage
    // that already failed at close is not retried. Failures are reported as by FormClose.
    void FormDestroy();

    // The event handlers. They throw what the store throws; the front end calls them through
    // RunHandler. Whatever changes the profile list (Save, Delete, Run) writes it through at
    // once, so velmora-list sees what the window shows.
    // Nothing while a run goes on. Else the profile preamble (a name no store can hold gives
    // AcceptProfileName's error line and changes nothing; history update, profile load, the
    // error line "Ошибка: не выбрана часть." without a profile, profile save), then the run
    // on the profile. Fields edited since the last load that the load would replace are asked
    // about first (ConfirmWarning): OK keeps and saves them, Cancel runs the stored values.
    // The run goes beside the window when the view queues posted tasks (see RunController);
    // its failures end in the log (and a box for a file), never in an exception.
    void btRunClick();
    // Saves the fields as the profile named after edPath (or its selected part).
    void btSaveClick();
    // Asks, then deletes the profile in the box and removes it from the list.
    void btDeleteClick();
    // With an item selected, points psProp at "Part\" + its text and loads it; else nothing.
    // A name CheckProfileName refuses is loaded but left unmarked, so closing never saves it.
    void cbPartChange();
    // Selects the first profile when none is, then cbPartChange.
    void psFileAfterLoadProps();
    // Fills an empty edExt with "htm" and an empty edFile with "sitemap.txt".
    void psPropAfterLoadProps();

    // The options dialog (MainView::EditOptions) for the profile in the box; the options
    // chosen are stored with it at once, beside its stored fields (the fields on screen are
    // not saved). With no profile chosen, the error line "Ошибка: не выбрана часть." and no
    // dialog; settings that cannot be read give kSettingsUnread's line instead.
    void btOptionsClick();
    // Asks the run going on to stop: it ends within a second, the old list untouched.
    void btStopClick();
    // Whether a run goes on.
    bool Running() const;
    // Close asked: true when the window may close now. During a run it stops the run, returns
    // false and closes the window (MainView::CloseNow) once the run has ended, or one second
    // after the stop when it has not (the run is left behind, stopped, and lists nothing).
    bool FormCloseQuery();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Runs one handler at the window's edge: an exception that escapes it is shown through
// view.ShowErrorReport and goes no further, so the window stays usable. A run interrupted by a
// stop request only adds its message to the log as a warning: the program is about to end.
void RunHandler(MainView& view, const std::function<void()>& handler);

}  // namespace velmora
