#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/main_form_logic.h"
#include "app/support/fake_main_view.h"
#include "run/run_command.h"
#include "settings/support/memory_settings_store.h"

namespace velmora::testing {

// The four field values as a profile stores them.
struct ProfileFields {
    std::string path;
    std::string ext;
    std::string site;
    std::string file;
    bool operator==(const ProfileFields&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ProfileFields& f) {
    return out << "{path '" << f.path << "', ext '" << f.ext << "', site '" << f.site << "', file '"
               << f.file << "'}";
}

inline SettingsSection FieldSection(const ProfileFields& f) {
    return {{"pnTop.edExt.<P>.Text", f.ext},
            {"pnTop.edFile.<P>.Text", f.file},
            {"pnTop.edPath.<P>.Text", f.path},
            {"pnTop.edSite.<P>.Text", f.site}};
}

// Passes a run's events on, first calling `on_entry` (on the run's thread) after every entry of
// the walk: a test's way to hold the walk, as a folder on a slow share does.
class EntryHookReporter : public RunReporter {
  public:
    EntryHookReporter(RunReporter& next, const std::function<void()>& on_entry)
        : next_(next), on_entry_(on_entry) {}

    void AddLogLine(const LogLine& line) override { next_.AddLogLine(line); }
    void WalkStarted() override { next_.WalkStarted(); }
    void Progress(const WalkProgress& progress) override {
        next_.Progress(progress);
        if (on_entry_) on_entry_();
    }
    void WalkEnded() noexcept override { next_.WalkEnded(); }

  private:
    RunReporter& next_;
    const std::function<void()>& on_entry_;
};

// A window logic over a fake window and an in-memory store.
class MainFormLogicTest : public ::testing::Test {
  protected:
    void TearDown() override {
        FinishRun();
        EXPECT_EQ(view_.calls_off_window_thread.load(), 0) << "the window touched off its thread";
    }
    // Runs what the window was posted until the run going on has ended.
    void FinishRun() {
        ASSERT_TRUE(view_.RunPostedUntil([this] { return !logic_.Running(); }))
            << "the run did not end";
    }

    void PutProfile(const std::string& section, const ProfileFields& fields) {
        store_.Put(section, FieldSection(fields));
    }
    void PutMainForm(const std::vector<std::string>& items, long long index) {
        store_.Put("MainForm",
                   {{"pnTop.cbPart.<P>.ItemIndex", index}, {"pnTop.cbPart.<P>.Items", items}});
    }
    ProfileFields ShownFields() const {
        return {view_.FieldText(Field::kPath), view_.FieldText(Field::kExt),
                view_.FieldText(Field::kSite), view_.FieldText(Field::kFile)};
    }
    void ShowFields(const ProfileFields& f) {
        view_.SetFieldText(Field::kPath, f.path);
        view_.SetFieldText(Field::kExt, f.ext);
        view_.SetFieldText(Field::kSite, f.site);
        view_.SetFieldText(Field::kFile, f.file);
    }
    // The fields stored in `section`, empty texts for missing values.
    ProfileFields StoredFields(const std::string& section) const {
        auto text = [&](const char* name) {
            auto value = store_.Value(section, name);
            const std::string* s = value ? std::get_if<std::string>(&*value) : nullptr;
            return s ? *s : std::string();
        };
        return {text("pnTop.edPath.<P>.Text"), text("pnTop.edExt.<P>.Text"),
                text("pnTop.edSite.<P>.Text"), text("pnTop.edFile.<P>.Text")};
    }
    std::vector<std::string> StoreWrites() const {
        std::vector<std::string> writes;
        for (const std::string& call : store_.Calls()) {
            if (!call.starts_with("read ")) writes.push_back(call);
        }
        return writes;
    }

    FakeMainView view_;
    MemorySettingsStore store_;
    // Set before a run, when a test needs the walk held.
    std::function<void()> on_walk_entry_;
    MainFormLogic logic_{
        view_, store_,
        [this](const RunInputs& inputs, RunReporter& reporter, const ListOptions& options) {
            EntryHookReporter hooked(reporter, on_walk_entry_);
            return RunSiteList(inputs, hooked, options);
        }};
};

}  // namespace velmora::testing
