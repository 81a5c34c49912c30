#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "settings/settings_store.h"

namespace velmora::testing {

// A settings store in memory that records every call, for tests. Sections are kept flat by
// full name, so replacing or deleting "Part" keeps "Part\a", as the real stores do.
class MemorySettingsStore : public SettingsStore {
  public:
    SettingsSection ReadSection(const std::string& section) override;
    // Throws std::runtime_error for a section told to fail (FailReplaceOf, FailEveryReplace).
    void ReplaceSection(const std::string& section, const SettingsSection& values) override;
    // Throws std::runtime_error after FailEveryDelete(true), removing nothing.
    void DeleteSection(const std::string& section) override;
    bool KeepsKinds() const override { return keeps_kinds_; }
    // Makes the store behave as one that keeps kinds (a registry) or only texts (the default).
    void SetKeepsKinds(bool keeps) { keeps_kinds_ = keeps; }
    std::string ReadProblem() const override { return read_problem_; }
    // Makes the store say it cannot be read (its sections still read as they are).
    void SetReadProblem(std::string problem) { read_problem_ = std::move(problem); }

    // Puts a section in place without recording a call.
    void Put(const std::string& section, SettingsSection values);
    bool Has(const std::string& section) const;
    // The value stored under `name` in `section`; nullopt when either is missing.
    std::optional<SettingValue> Value(const std::string& section, const std::string& name) const;
    // Section names in sorted order.
    std::vector<std::string> SectionNames() const;

    void FailReplaceOf(const std::string& section) { failing_sections_.insert(section); }
    void FailEveryReplace(bool fail) { fail_every_replace_ = fail; }
    void FailEveryDelete(bool fail) { fail_every_delete_ = fail; }

    // Calls in order, as "read <section>", "replace <section>" and "delete <section>"; a
    // failed call is recorded too.
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

  private:
    std::map<std::string, SettingsSection> sections_;
    std::vector<std::string> calls_;
    std::set<std::string> failing_sections_;
    bool fail_every_replace_ = false;
    bool fail_every_delete_ = false;
    bool keeps_kinds_ = false;
    std::string read_problem_;
};

}  // namespace velmora::testing
