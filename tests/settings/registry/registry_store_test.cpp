#include "settings/registry/registry_store.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/utf16.h"
#include "settings/registry/registry_fixture.h"
#include "settings/registry/registry_key.h"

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

TEST_F(RegistryStoreTest, DeleteRemovesTheKeyTreeAndLeavesItsSiblings) {
    Store().ReplaceSection("Part", {{"a", 1LL}});
    Store().ReplaceSection("Part\\shop", {{"a", 2LL}});
    Store().ReplaceSection("Part\\shop\\nested", {{"a", 3LL}});
    Store().ReplaceSection("Part\\shop2", {{"a", 4LL}});

    Store().DeleteSection("Part\\shop");

    EXPECT_EQ(OpenSectionKey("Part\\shop"), nullptr);
    EXPECT_EQ(Store().ReadSection("Part\\shop\\nested"), SettingsSection{});
    EXPECT_EQ(Store().ReadSection("Part\\shop2"), (SettingsSection{{"a", 4LL}}));
    EXPECT_EQ(Store().ReadSection("Part"), (SettingsSection{{"a", 1LL}}));
    EXPECT_NO_THROW(Store().DeleteSection("Part\\shop"));
    EXPECT_NO_THROW(Store().DeleteSection("Part\\never"));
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
