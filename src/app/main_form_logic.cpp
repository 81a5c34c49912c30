#include "app/main_form_logic.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/combo_history.h"
#include "app/form_storages.h"
#include "app/profile_commands.h"
#include "app/view_run_reporter.h"
#include "platform/run_interrupted.h"
#include "profile/profile_run.h"
#include "run/log_line.h"
#include "run/run_command.h"
#include "settings/profile_layout.h"
#include "settings/property_storage.h"
#include "settings/storage_manager.h"
#include "text/text.h"
#include "texts/version.h"
#include "texts/window.h"
#include "version/version_info.h"

namespace velmora {
namespace {

// The failed saves of one close: both storages write to the same store, so one failure
// usually comes twice; the user gets one box that says what was lost.
class CloseSaveFailures {
  public:
    // Saves `storage`; a failure is kept for Report instead of raised, so that the next
    // storage still gets its turn. Returns false after a failure.
    bool Save(PropertyStorage& storage, const char* what) {
        try {
            storage.SaveProperties();
            return true;
        } catch (const std::exception& error) {
            Add(error.what(), what);
        } catch (...) {
            Add(texts::kUnknownError, what);
        }
        return false;
    }

    // One error report for every failure so far; nothing when all saves succeeded.
    void Report(MainView& view) const {
        if (lost_.empty()) return;
        std::string message;
        for (const std::string& reason : reasons_) message += reason + "\n";
        message += texts::kNotSaved;
        for (std::size_t i = 0; i < lost_.size(); ++i) {
            message += (i > 0 ? "; " : "") + lost_[i];
        }
        message += '.';
        try {
            view.ShowErrorReport(message);
        } catch (...) {
            // The error report itself failed; there is nowhere left to show it while closing.
        }
    }

  private:
    void Add(const std::string& reason, const char* what) {
        if (std::find(reasons_.begin(), reasons_.end(), reason) == reasons_.end()) {
            reasons_.push_back(reason);
        }
        lost_.emplace_back(what);
    }

    std::vector<std::string> reasons_;
    std::vector<std::string> lost_;
};

// Loads at start-up: a failure there leaves the window with what was applied before it.
void LoadQuietly(PropertyStorage& storage) noexcept {
    try {
        storage.LoadProperties();
    } catch (...) {
    }
}

}  // namespace

class MainFormLogic::Impl {
  public:
    Impl(MainView& window, SettingsStore& settings)
        : view(window),
          store(settings),
          reMain(settings),
          psFile(reMain, std::string(kMainFormSection), MainFormProperties(window)),
          psProp(reMain, std::string(kPartSection),
                 ProfileProperties(window, options, unread_options)) {}

    MainView& view;
    SettingsStore& store;
    StorageManager reMain;
    // The list options of the profile psProp holds, loaded and saved with its fields.
    ProfileOptions options;
    std::vector<UnreadOption> unread_options;
    PropertyStorage psFile;
    PropertyStorage psProp;
    // A storage whose save failed at close is not tried again at destroy: the user has
    // already seen that report once.
    bool ps_file_failed_at_close = false;
    bool ps_prop_failed_at_close = false;
};

MainFormLogic::MainFormLogic(MainView& view, SettingsStore& store)
    : impl_(std::make_unique<Impl>(view, store)) {
    impl_->psFile.SetAfterLoad([this] { psFileAfterLoadProps(); });
    impl_->psProp.SetAfterLoad([this] { psPropAfterLoadProps(); });
}

MainFormLogic::~MainFormLogic() = default;

void MainFormLogic::FormCreate() {
    impl_->view.AddLogLine(InformationLine(MakeVersionLine(texts::kVersionPrefix)));
}

void MainFormLogic::FormShow() {
    // Settings that cannot be read would show as a first start, and closing would save that
    // first start over them: the log says which file and why, and neither storage is loaded,
    // so closing saves nothing.
    if (const std::string problem = impl_->store.ReadProblem(); !problem.empty()) {
        impl_->view.AddLogLine(ErrorLine(FillTemplate(texts::kSettingsUnread, {problem})));
        FillEmptyFieldDefaults(impl_->view);
        return;
    }
    LoadQuietly(impl_->psProp);
    LoadQuietly(impl_->psFile);
}

void MainFormLogic::FormClose() {
    Impl& d = *impl_;
    CloseSaveFailures failures;
    if (d.psFile.Loaded()) {
        d.ps_file_failed_at_close = !failures.Save(d.psFile, texts::kWindowSettingsWhat);
    }
    if (d.psProp.Loaded()) {
        d.ps_prop_failed_at_close = !failures.Save(d.psProp, texts::kFieldSettingsWhat);
    }
    failures.Report(d.view);
}

void MainFormLogic::FormDestroy() {
    Impl& d = *impl_;
    auto pending = [](const PropertyStorage& storage, bool failed_at_close) {
        return storage.Loaded() && !storage.Saved() && !failed_at_close;
    };
    CloseSaveFailures failures;
    if (pending(d.psProp, d.ps_prop_failed_at_close))
        failures.Save(d.psProp, texts::kFieldSettingsWhat);
    if (pending(d.psFile, d.ps_file_failed_at_close))
        failures.Save(d.psFile, texts::kWindowSettingsWhat);
    failures.Report(d.view);
}

void MainFormLogic::btRunClick() {
    Impl& d = *impl_;
    // Before the name enters the list: a name no store can hold must leave nothing behind.
    if (!AcceptProfileName(d.view, d.view.PartText())) return;
    UpdateComboHistory(d.view);
    cbPartChange();
    // An empty item (from settings edited by hand) names no profile either.
    if (d.view.PartIndex() < 0 || d.view.PartText().empty()) {
        d.view.AddLogLine(ErrorLine(texts::kNoPartChosen));
        return;
    }
    d.psProp.SaveProperties();
    const ProfileRun run = MakeProfileRun(ShownFields(d.view), d.options, d.unread_options);
    for (const LogLine& warning : run.warnings) d.view.AddLogLine(warning);
    ViewRunReporter reporter(d.view);
    RunSiteList(run.inputs, reporter, run.options);
}

void MainFormLogic::btSaveClick() { SaveProfile(impl_->view, impl_->psProp); }

void MainFormLogic::btDeleteClick() { DeleteProfile(impl_->view, impl_->reMain, impl_->psProp); }

void MainFormLogic::cbPartChange() {
    Impl& d = *impl_;
    if (d.view.PartIndex() < 0) return;
    const std::string name = d.view.PartText();
    d.psProp.SetSection(ProfileSection(name));
    d.psProp.LoadProperties();
    // A name that Run and Save refuse may still be in a list kept by an earlier version: its
    // values are shown, but closing never writes them, or a name the store cannot hold would
    // fail at every close.
    if (CheckProfileName(name) != ProfileNameFault::kNone) d.psProp.ForgetLoad();
}

void MainFormLogic::psFileAfterLoadProps() {
    if (impl_->view.PartIndex() < 0) impl_->view.SetPartIndex(0);
    cbPartChange();
}

void MainFormLogic::psPropAfterLoadProps() { FillEmptyFieldDefaults(impl_->view); }

void MainFormLogic::btOptionsClick() {
    Impl& d = *impl_;
    if (d.view.PartIndex() < 0 || d.view.PartText().empty()) {
        d.view.AddLogLine(ErrorLine(texts::kNoPartChosen));
        return;
    }
    // A name kept by an earlier version that no store can hold: nowhere to store the options.
    if (!AcceptProfileName(d.view, d.view.PartText())) return;
    if (d.psProp.Section() != ProfileSection(d.view.PartText())) cbPartChange();
    // The options are written beside the fields as read now: settings that read as empty
    // would lose the fields.
    if (const std::string problem = d.store.ReadProblem(); !problem.empty()) {
        d.view.AddLogLine(ErrorLine(FillTemplate(texts::kSettingsUnread, {problem})));
        return;
    }
    const std::optional<ProfileOptions> chosen = d.view.EditOptions(ReadableOptions(d.options));
    if (!chosen) return;
    // Written through at once, beside the stored fields: velmora-list runs them while the
    // window is open, and edits in the fields stay the user's to keep or drop.
    WriteProfileOptions(d.reMain, d.psProp.Section(), *chosen);
    d.options = *chosen;
    d.unread_options.clear();
}

void MainFormLogic::btStopClick() {}

bool MainFormLogic::Running() const { return false; }

bool MainFormLogic::FormCloseQuery() { return true; }

void RunHandler(MainView& view, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const RunInterrupted& interruption) {
        // The program is ending (a signal, the session's end): a line, not a box to answer.
        // Nothing was lost, the old list stands: a warning, not an error.
        view.AddLogLine(WarningLine(interruption.what()));
    } catch (const std::exception& error) {
        view.ShowErrorReport(error.what());
    } catch (...) {
        view.ShowErrorReport(texts::kUnknownError);
    }
}

}  // namespace velmora
