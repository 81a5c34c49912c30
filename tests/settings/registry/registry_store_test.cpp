#include "settings/registry/registry_store.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/utf16.h"
#include "settings/profile_layout.h"
#include "settings/registry/registry_fixture.h"
#include "settings/registry/registry_key.h"
#include "settings/saved_profiles.h"
#include "settings/storage_manager.h"

namespace velmora::win32 {
namespace {

using Items = std::vector<std::string>;

SettingsSection Sorted(SettingsSection values) {
    std::sort(values.begin(), values.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return values;
}

class RegistryStoreTest : public ::testing::Test {
  protected:
    RegistryStore Store() const {
        return RegistryStore(HKEY_CURRENT_USER, "HKEY_CURRENT_USER", key_.Path());
    }
    // The key of `section`, opened for reading; null when it does not exist.
    UniqueHkey OpenSectionKey(const std::string& section) const {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, ToWide(key_.Path() + "\\" + section).c_str(), 0,
                          KEY_READ, &key) != ERROR_SUCCESS) {
            return nullptr;
        }
        return UniqueHkey(key);
    }
    void SetRawValue(const std::string& section, const wchar_t* name, DWORD type,
                     const std::vector<BYTE>& data) const {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, ToWide(key_.Path() + "\\" + section).c_str(),
                                  0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const UniqueHkey owner(key);
        ASSERT_EQ(RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS);
    }
    // The message a replace of `section` throws, or "" when it stores the values.
    static std::string ReplaceError(RegistryStore store, const std::string& section) {
        try {
            store.ReplaceSection(section, {{"<P>.Left", 1LL}});
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return {};
    }

    testing::ScratchRegistryKey key_;
};

TEST_F(RegistryStoreTest, ValuesComeBackWithTheirKind) {
    const SettingsSection values = {
        {"<P>.Height", 585LL},
        {"<P>.Left", -8LL},
        {"largest", LLONG_MAX},
        {"digits", std::string("123")},
        {"empty text", std::string()},
        {"no items", Items{}},
        {"one empty item", Items{""}},
        {"one item", Items{"42"}},
        {"items", Items{"a, b", "", "Сайт", "x\ny", "a/b"}},
        {"name/with\\slashes", std::string("kept")},
        {"", std::string("nameless")},
    };
    Store().ReplaceSection("MainForm", values);
    EXPECT_EQ(Sorted(Store().ReadSection("MainForm")), Sorted(values));
}

TEST_F(RegistryStoreTest, SectionsAreKeysAndBackslashNestsThem) {
    Store().ReplaceSection("Part\\Мой сайт\\a/b", {{"pnTop.edExt.<P>.Text", std::string("htm")}});
    const UniqueHkey key = OpenSectionKey("Part\\Мой сайт\\a/b");
    ASSERT_NE(key, nullptr);
    wchar_t text[16] = {};
    DWORD size = sizeof(text);
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExW(key.get(), L"pnTop.edExt.<P>.Text", nullptr, &type,
                               reinterpret_cast<BYTE*>(text), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::wstring(text), L"htm");
    // "/" is an ordinary character of a key name: no key "a" was made.
    EXPECT_EQ(OpenSectionKey("Part\\Мой сайт\\a"), nullptr);
}

TEST_F(RegistryStoreTest, ReplaceDropsTheOldValuesButKeepsSectionsBelow) {
    Store().ReplaceSection("Part\\shop\\old", {{"kept", 1LL}});
    Store().ReplaceSection("Part\\shop", {{"a", 1LL}, {"b", 2LL}, {"Case", 3LL}});
    Store().ReplaceSection("Part\\shop", {{"b", std::string("two")}, {"CASE", 4LL}});

    const SettingsSection expected = {{"CASE", 4LL}, {"b", std::string("two")}};
    SettingsSection read = Store().ReadSection("Part\\shop");
    // The registry keeps the letter case a value name was first written with.
    for (auto& entry : read) {
        if (entry.first == "Case") entry.first = "CASE";
    }
    EXPECT_EQ(Sorted(read), expected);
    EXPECT_EQ(Store().ReadSection("Part\\shop\\old"), (SettingsSection{{"kept", 1LL}}));
}

TEST_F(RegistryStoreTest, ValuesOfAnotherTypeOrSizeReadAsAbsent) {
    Store().ReplaceSection("MainForm", {{"<P>.Top", 185LL}});
    SetRawValue("MainForm", L"<P>.Width", REG_BINARY, {0x79, 0x02, 0, 0});
    SetRawValue("MainForm", L"<P>.Height", REG_DWORD, {0x49, 0x02});
    SetRawValue("MainForm", L"pnTop.cbPart.<P>.Items", REG_MULTI_SZ, {'a', 0, 0, 0, 0, 0});
    EXPECT_EQ(Store().ReadSection("MainForm"), (SettingsSection{{"<P>.Top", 185LL}}));
}

// The profile list in a form this store cannot read would show no profiles and be replaced by
// an empty list at the window's close: ReadProblem names the key and the value instead.
TEST_F(RegistryStoreTest, AProfileListOfAnotherKindIsAReadProblem) {
    EXPECT_EQ(Store().ReadProblem(), "");  // no settings yet
    for (const std::vector<std::string>& items :
         {std::vector<std::string>{"shop", "blog"}, std::vector<std::string>{}}) {
        Store().ReplaceSection("MainForm", {{kProfileItemsName, items}});
        EXPECT_EQ(Store().ReadProblem(), "") << items.size() << " items";
    }
    struct OtherKind {
        DWORD type;
        std::vector<BYTE> data;
    };
    for (const OtherKind& other :
         {OtherKind{REG_BINARY, {'s', 0, 'h', 0}}, OtherKind{REG_SZ, {'s', 0, 0, 0}},
          OtherKind{REG_DWORD, {1, 0, 0, 0}}}) {
        SCOPED_TRACE(other.type);
        SetRawValue("MainForm", L"pnTop.cbPart.<P>.Items", other.type, other.data);
        EXPECT_EQ(Store().ReadProblem(),
                  "не удалось прочитать настройки «" + Store().KeyName("MainForm") +
                      "»: значение «pnTop.cbPart.<P>.Items» не список строк (REG_MULTI_SZ)");
    }
}

TEST_F(RegistryStoreTest, DeleteRemovesOnlyTheKeysOwnValuesAndLeavesTheKeysBelow) {
    Store().ReplaceSection("Part", {{"a", 1LL}});
    Store().ReplaceSection("Part\\shop", {{"a", 2LL}, {"b", std::string("x")}});
    Store().ReplaceSection("Part\\shop\\nested", {{"a", 3LL}});
    Store().ReplaceSection("Part\\shop2", {{"a", 4LL}});

    Store().DeleteSection("Part\\shop");

    EXPECT_EQ(Store().ReadSection("Part\\shop"), SettingsSection{});
    EXPECT_EQ(Store().ReadSection("Part\\shop\\nested"), (SettingsSection{{"a", 3LL}}));
    EXPECT_EQ(Store().ReadSection("Part\\shop2"), (SettingsSection{{"a", 4LL}}));
    EXPECT_EQ(Store().ReadSection("Part"), (SettingsSection{{"a", 1LL}}));
    EXPECT_NO_THROW(Store().DeleteSection("Part\\shop"));
    EXPECT_NO_THROW(Store().DeleteSection("Part\\never"));

    // A key with no key below it goes entirely.
    Store().DeleteSection("Part\\shop2");
    EXPECT_EQ(OpenSectionKey("Part\\shop2"), nullptr);
    Store().DeleteSection("Part\\shop\\nested");
    Store().DeleteSection("Part\\shop");
    EXPECT_EQ(OpenSectionKey("Part\\shop"), nullptr);
    EXPECT_NE(OpenSectionKey("Part"), nullptr);
}

TEST_F(RegistryStoreTest, DeletingAProfileLeavesTheProfilesBelowItAsVelmoraListReadsThem) {
    // "shop\ru" as an earlier version stored it: a key inside the key of "shop".
    Store().ReplaceSection("MainForm",
                           {{kProfileItemsName, std::vector<std::string>{"shop", "shop\\ru"}}});
    Store().ReplaceSection("Part\\shop", {{kPathName, std::string("C:\\shop")}});
    Store().ReplaceSection("Part\\shop\\ru", {{kPathName, std::string("C:\\shop-ru")},
                                              {kSiteName, std::string("https://ru.example")}});

    RegistryStore store = Store();
    StorageManager(store).DeleteSection(ProfileSection("shop"));

    const std::vector<SavedProfile> profiles = ReadSavedProfiles(store);
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0].fields.folder, "");
    EXPECT_EQ(profiles[1].name, "shop\\ru");
    EXPECT_EQ(profiles[1].fields.folder, "C:\\shop-ru");
    EXPECT_EQ(profiles[1].fields.site_url, "https://ru.example");
}

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

TEST_F(RegistryStoreTest, TheLongestProfileNameIsTheLongestKeyName) {
    struct Case {
        const char* what;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"255 characters", std::string(kMaxProfileNameUnits, 'x')},
        {"255 Cyrillic letters", Repeat("ж", kMaxProfileNameUnits)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(CheckProfileName(c.name), ProfileNameFault::kNone) << c.what;
        const SettingsSection values = {{kPathName, c.name}};
        ASSERT_NO_THROW(Store().ReplaceSection(ProfileSection(c.name), values)) << c.what;
        EXPECT_EQ(Store().ReadSection(ProfileSection(c.name)), values) << c.what;
        Store().DeleteSection(ProfileSection(c.name));
        EXPECT_EQ(OpenSectionKey(ProfileSection(c.name)), nullptr) << c.what;
    }
    // Windows refuses one unit more (Wine is more lenient), and so does the check.
    EXPECT_EQ(CheckProfileName(std::string(kMaxProfileNameUnits + 1, 'x')),
              ProfileNameFault::kTooLong);
}

TEST_F(RegistryStoreTest, SectionWithAnEmptyPartNamesNoKey) {
    Store().ReplaceSection("Part", {{"a", 1LL}});
    Store().ReplaceSection("Part\\shop", {{"a", 2LL}});
    // Left alone, the registry would take each of these for "Part" or "Part\shop".
    for (const std::string section : {"Part\\", "\\Part", "Part\\\\shop", "Part\\shop\\", ""}) {
        EXPECT_EQ(Store().ReadSection(section), SettingsSection{}) << section;
        EXPECT_NO_THROW(Store().DeleteSection(section)) << section;
        EXPECT_NE(ReplaceError(Store(), section), "") << section;
    }
    EXPECT_EQ(Store().ReadSection("Part"), (SettingsSection{{"a", 1LL}}));
    EXPECT_EQ(Store().ReadSection("Part\\shop"), (SettingsSection{{"a", 2LL}}));
}

TEST_F(RegistryStoreTest, FailedWriteNamesTheKeyAndTheSystemsReason) {
    // A key name part may have at most 255 characters.
    const std::string long_name = "Part\\" + std::string(300, 'x');
    const std::string error = ReplaceError(Store(), long_name);
    EXPECT_NE(error.find("HKEY_CURRENT_USER\\" + key_.Path() + "\\" + long_name), std::string::npos)
        << error;
    EXPECT_GT(error.size(), ("Не удалось сохранить настройки «HKEY_CURRENT_USER\\" + key_.Path() +
                             "\\" + long_name + "». ")
                                .size())
        << error;
}

}  // namespace
}  // namespace velmora::win32
