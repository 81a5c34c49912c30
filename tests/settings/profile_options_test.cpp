#include "settings/profile_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/property_storage.h"
#include "settings/storage_manager.h"
#include "settings/support/memory_settings_store.h"

namespace velmora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::MemorySettingsStore;

constexpr char kSection[] = "Part\\shop";

// A profile's section read and written through the option properties, in a store that keeps
// only texts (the INI file) or one that keeps kinds (the registry).
class ProfileOptionsTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { store_.SetKeepsKinds(GetParam()); }

    void Load(const std::string& section = kSection) {
        storage_.SetSection(section);
        storage_.LoadProperties();
    }

    MemorySettingsStore store_;
    StorageManager manager_{store_};
    ProfileOptions options_;
    std::vector<UnreadOption> unread_;
    PropertyStorage storage_{manager_, kSection, OptionProperties(options_, unread_)};
};

INSTANTIATE_TEST_SUITE_P(Stores, ProfileOptionsTest, ::testing::Bool(),
                         [](const auto& row) { return row.param ? "Registry" : "Ini"; });

// Every option away from its default, saved and loaded again.
TEST_P(ProfileOptionsTest, EveryOptionComesBackAsSaved) {
    const ProfileOptions chosen{.format = "xml",
                                .lastmod = "git,mtime",
                                .exclusions = "|tmp|",
                                .index_name = "index.htm",
                                .indexable = true,
                                .clean_urls = true,
                                .slash = true,
                                .robots_txt = true,
                                .split = true,
                                .sort = true,
                                .ascii = true};
    options_ = chosen;
    storage_.SaveProperties();
    EXPECT_EQ(store_.Value(kSection, kOptionSplitName), SettingValue(1LL));
    EXPECT_EQ(store_.Value(kSection, kOptionFormatName), SettingValue(std::string("xml")));
    options_ = {};
    Load();
    EXPECT_EQ(options_, chosen);
    EXPECT_THAT(unread_, IsEmpty());
}

// An INI file gives numbers back as texts: the flags read from those too.
TEST(ProfileOptionsIni, FlagsReadFromTheNumbersAnIniFileHolds) {
    MemorySettingsStore store;
    StorageManager manager(store);
    store.Put(kSection,
              {{kOptionSortName, std::string("1")}, {kOptionAsciiName, std::string("0")}});
    ProfileOptions options;
    options.ascii = true;
    std::vector<UnreadOption> unread;
    PropertyStorage(manager, kSection, OptionProperties(options, unread)).LoadProperties();
    EXPECT_TRUE(options.sort);
    EXPECT_FALSE(options.ascii);
    EXPECT_THAT(unread, IsEmpty());
}

// A profile stored before these options, loaded after one that has them: the defaults, not
// the previous profile's options.
TEST_P(ProfileOptionsTest, AProfileWithoutOptionsLoadsTheDefaults) {
    store_.Put("Part\\old", {{"pnTop.edPath.<P>.Text", std::string("/srv/old")}});
    store_.Put(kSection, {{kOptionSplitName, 1LL}, {kOptionExclusionsName, std::string("")}});
    Load();
    ASSERT_TRUE(options_.split);
    Load("Part\\old");
    EXPECT_EQ(options_, ProfileOptions());
    EXPECT_EQ(options_.exclusions, "|_vti_|00|");
    EXPECT_THAT(unread_, IsEmpty());
}

TEST_P(ProfileOptionsTest, UnreadableValuesKeepTheDefaultAndAreNamed) {
    store_.Put(kSection, {{kOptionFormatName, std::string("pdf")},
                          {kOptionSplitName, 7LL},
                          {kOptionSortName, std::string("yes")},
                          {kOptionIndexName, std::vector<std::string>{"a", "b"}},
                          {kOptionCleanUrlsName, 1LL}});
    Load();
    ProfileOptions expected;
    expected.clean_urls = true;
    // In the INI file a list reads as its text, joined, as the fields' texts do.
    if (!GetParam()) expected.index_name = "a, b";
    EXPECT_EQ(options_, expected);
    std::vector<std::string> names;
    for (const UnreadOption& option : unread_) names.push_back(option.name);
    if (GetParam()) {
        EXPECT_THAT(names, ElementsAre(kOptionFormatName, kOptionIndexName, kOptionSplitName,
                                       kOptionSortName));
    } else {
        EXPECT_THAT(names, ElementsAre(kOptionFormatName, kOptionSplitName, kOptionSortName));
    }
    EXPECT_EQ(StoredValueText(unread_[0].value), "pdf");
}

// A value this version cannot read may be a newer version's: saving keeps it, and the next
// load forgets the old marks.
TEST_P(ProfileOptionsTest, AnUnreadValueIsWrittenBackUnchanged) {
    store_.Put(kSection, {{kOptionFormatName, std::string("json")}, {kOptionSplitName, 7LL}});
    Load();
    ASSERT_EQ(unread_.size(), 2u);
    storage_.SaveProperties();
    EXPECT_EQ(store_.Value(kSection, kOptionFormatName), SettingValue(std::string("json")));
    EXPECT_EQ(store_.Value(kSection, kOptionSplitName), SettingValue(7LL));
    store_.Put(kSection, {{kOptionFormatName, std::string("txt")}});
    Load();
    EXPECT_THAT(unread_, IsEmpty());
    EXPECT_EQ(options_.format, "txt");
}

// The options stored at once leave the fields as stored, and replace the old options.
TEST_P(ProfileOptionsTest, WrittenOptionsKeepTheStoredFields) {
    store_.Put(kSection, {{"pnTop.edPath.<P>.Text", std::string("/srv/shop")},
                          {kOptionSplitName, 1LL},
                          {kOptionFormatName, std::string("json")}});
    ProfileOptions chosen;
    chosen.sort = true;
    WriteProfileOptions(manager_, kSection, chosen);
    EXPECT_EQ(store_.Value(kSection, "pnTop.edPath.<P>.Text"),
              SettingValue(std::string("/srv/shop")));
    EXPECT_EQ(store_.Value(kSection, kOptionSplitName), SettingValue(0LL));
    EXPECT_EQ(store_.Value(kSection, kOptionFormatName), SettingValue(std::string()));
    Load();
    EXPECT_EQ(options_, chosen);
    EXPECT_EQ(store_.ReadSection(kSection).size(), 12u);  // the field and the eleven options
}

}  // namespace
}  // namespace velmora
