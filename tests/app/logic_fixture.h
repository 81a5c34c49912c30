#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_form_logic.h"
#include "app/support/fake_main_view.h"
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

// A window logic over a fake window and an in-memory store.
class MainFormLogicTest : public ::testing::Test {
  protected:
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
    MainFormLogic logic_{view_, store_};
};

}  // namespace velmora::testing
