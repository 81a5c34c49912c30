#include "app/main_form_logic.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/combo_history.h"
#include "app/confirm_warning.h"
#include "app/form_storages.h"
#include "app/profile_commands.h"
#include "app/run_controller.h"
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

void ShowFields(MainView& view, const ProfileFields& fields) {
    view.SetFieldText(Field::kPath, fields.folder);
    view.SetFieldText(Field::kExt, fields.extension);
    view.SetFieldText(Field::kSite, fields.site_url);
    view.SetFieldText(Field::kFile, fields.file_name);
}

bool SameFields(const ProfileFields& a, const ProfileFields& b) {
    return a.folder == b.folder && a.extension == b.extension && a.site_url == b.site_url &&
           a.file_name == b.file_name;
}

// The profile box as psFile stores it.
struct ProfileList {
    std::vector<std::string> items;
    int index = -1;
    bool operator==(const ProfileList&) const = default;
};

ProfileList ShownList(const MainView& view) { return {view.PartItems(), view.PartIndex()}; }

}  // namespace

class MainFormLogic::Impl {
  public:
    Impl(MainView& window, SettingsStore& settings, ListRun list_run)
        : view(window),
          store(settings),
          reMain(settings),
          psFile(reMain, std::string(kMainFormSection), MainFormProperties(window)),
          psProp(reMain, std::string(kPartSection),
                 ProfileProperties(window, options, unread_options)),
          run_list(std::move(list_run)),
          run(window) {}

    // Writes the profile list through when it changed, so velmora-list sees it at once; the
    // window's bounds go along. Settings that could not be read at start stay untouched.
    void WriteProfileList(const ProfileList& before) {
        if (psFile.Loaded() && ShownList(view) != before) psFile.WriteProperties();
    }
    // After a load that replaced `edited`, the fields the user had edited: asks, and puts them
    // back on OK.
    void OfferToKeepEdits(const ProfileFields& edited);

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
    // The fields as the last load or save of a profile left them: anything else was edited.
    ProfileFields loaded_fields;
    ListRun run_list;
    // Last: it goes first, so a run left behind is cut off before anything it reported to.
    RunController run;
};

void MainFormLogic::Impl::OfferToKeepEdits(const ProfileFields& edited) {
    if (view.PartIndex() < 0 || view.PartText().empty()) return;
    const ProfileFields stored = ShownFields(view);
    if (SameFields(stored, edited)) return;
    // The question is asked over the edits, as the user left them.
    ShowFields(view, edited);
    if (ConfirmWarning(view, texts::kKeepEditedFields, {view.PartText()})) return;
    ShowFields(view, stored);
}

MainFormLogic::MainFormLogic(MainView& view, SettingsStore& store, ListRun list_run)
    : impl_(std::make_unique<Impl>(view, store, std::move(list_run))) {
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
    if (impl_->view.PartItems().empty()) {
        impl_->view.AddLogLine(InformationLine(texts::kFirstStartHint));
    }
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
    if (d.run.Running()) return;
    // Before the name enters the list: a name no store can hold must leave nothing behind.
    if (!AcceptProfileName(d.view, d.view.PartText())) return;
    const ProfileList before = ShownList(d.view);
    UpdateComboHistory(d.view);
    const ProfileFields shown = ShownFields(d.view);
    const bool edited = !SameFields(shown, d.loaded_fields);
    cbPartChange();
    if (edited) d.OfferToKeepEdits(shown);
    // An empty item (from settings edited by hand) names no profile either.
    if (d.view.PartIndex() < 0 || d.view.PartText().empty()) {
        d.view.AddLogLine(ErrorLine(texts::kNoPartChosen));
        return;
    }
    d.psProp.SaveProperties();
    d.loaded_fields = ShownFields(d.view);
    d.WriteProfileList(before);
    // The run owns its copy of what it runs: the window may change the fields meanwhile.
    ProfileRun run = MakeProfileRun(d.loaded_fields, d.options, d.unread_options);
    for (const LogLine& warning : run.warnings) d.view.AddLogLine(warning);
    d.run.Start([list_run = d.run_list, run = std::move(run)](RunReporter& reporter) {
        list_run(run.inputs, reporter, run.options);
    });
}

void MainFormLogic::btSaveClick() {
    Impl& d = *impl_;
    const ProfileList before = ShownList(d.view);
    if (SaveProfile(d.view, d.psProp)) d.loaded_fields = ShownFields(d.view);
    d.WriteProfileList(before);
}

void MainFormLogic::btDeleteClick() {
    Impl& d = *impl_;
    const ProfileList before = ShownList(d.view);
    DeleteProfile(d.view, d.reMain, d.psProp);
    d.WriteProfileList(before);
}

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

void MainFormLogic::psPropAfterLoadProps() {
    FillEmptyFieldDefaults(impl_->view);
    impl_->loaded_fields = ShownFields(impl_->view);
}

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

void MainFormLogic::btStopClick() { impl_->run.Stop(); }

bool MainFormLogic::Running() const { return impl_->run.Running(); }

bool MainFormLogic::FormCloseQuery() {
    if (!impl_->run.Running()) return true;
    impl_->run.CloseWhenEnded();
    return false;
}

void RunHandler(MainView& view, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const RunInterrupted& interruption) {
        // A stop (the window's, a signal, the session's end): a line, not a box to answer.
        // Nothing was lost, the old list stands: a warning, not an error.
        view.AddLogLine(WarningLine(interruption.what()));
    } catch (const std::exception& error) {
        view.ShowErrorReport(error.what());
    } catch (...) {
        view.ShowErrorReport(texts::kUnknownError);
    }
}

}  // namespace velmora
