// Feeds arbitrary stored values (a profile's section, written as the profile module passes it)
// to the reader of a profile's list options and to the run made from them, in a store that
// keeps kinds and in one that keeps only texts: whatever a hand-edited or newer settings file
// holds, nothing may crash, every value that cannot be read must be named and kept, and what
// a load read must come back the same once saved.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profile/profile_run.h"
#include "run/lastmod_sources.h"
#include "settings/profile_options.h"
#include "settings/property_storage.h"
#include "settings/section_text.h"
#include "settings/storage_manager.h"

namespace {

// One section, read and replaced in memory.
class OneSectionStore : public velmora::SettingsStore {
  public:
    OneSectionStore(velmora::SettingsSection section, bool keeps_kinds)
        : section_(std::move(section)), keeps_kinds_(keeps_kinds) {}
    velmora::SettingsSection ReadSection(const std::string&) override { return section_; }
    void ReplaceSection(const std::string&, const velmora::SettingsSection& values) override {
        section_ = values;
    }
    void DeleteSection(const std::string&) override { section_.clear(); }
    bool KeepsKinds() const override { return keeps_kinds_; }

  private:
    velmora::SettingsSection section_;
    bool keeps_kinds_;
};

void Check(const velmora::SettingsSection& section, bool keeps_kinds) {
    OneSectionStore store(section, keeps_kinds);
    velmora::StorageManager manager(store);
    velmora::ProfileOptions options;
    std::vector<velmora::UnreadOption> unread;
    velmora::PropertyStorage storage(manager, "Part\\fuzz",
                                     velmora::OptionProperties(options, unread));
    storage.LoadProperties();
    const velmora::ProfileOptions loaded = options;
    const std::vector<velmora::UnreadOption> loaded_unread = unread;
    const velmora::ProfileRun run = velmora::MakeProfileRun(
        {"/srv/site", "htm", "https://example.org/a/", "sitemap.txt"}, options, unread);
    if (run.warnings.size() < unread.size()) __builtin_trap();
    if (!velmora::ParseLastmodSources(velmora::ReadableOptions(options).lastmod)) __builtin_trap();
    storage.SaveProperties();
    storage.LoadProperties();
    if (!(options == loaded) || unread != loaded_unread) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::optional<velmora::SettingsSection> section = velmora::SectionFromText(input);
    if (!section) return 0;
    Check(*section, true);
    Check(*section, false);
    return 0;
}
