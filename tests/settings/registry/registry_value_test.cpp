#include "settings/registry/registry_value.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::win32 {
namespace {

using Items = std::vector<std::string>;

std::vector<std::uint8_t> Utf16Bytes(const std::wstring& text) {
    std::vector<std::uint8_t> bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
    }
    return bytes;
}

TEST(RegistryValue, EverySettingComesBackExactly) {
    const std::vector<SettingValue> values = {
        std::string(),
        std::string("htm"),
        std::string("Мой сайт"),
        std::string("  padded  "),
        std::string("nul\0inside", 10),
        0LL,
        -1LL,
        585LL,
        static_cast<long long>(INT32_MIN),
        static_cast<long long>(INT32_MAX),
        static_cast<long long>(INT32_MAX) + 1,
        static_cast<long long>(INT32_MIN) - 1,
        LLONG_MIN,
        LLONG_MAX,
        Items{},
        Items{""},
        Items{"", ""},
        Items{"shop"},
        Items{"a", ""},
        Items{"", "b"},
        Items{"'quoted'", "Сайт", "a/b", "x\\y"},
    };
    for (const SettingValue& value : values) {
        const RegistryValue stored = EncodeRegistryValue(value);
        EXPECT_EQ(DecodeRegistryValue(stored), value) << "stored type " << stored.type;
    }
}

TEST(RegistryValue, NumbersTakeTheSmallestTypeThatHoldsThem) {
    struct Case {
        long long number;
        DWORD type;
        std::vector<std::uint8_t> data;
    };
    const Case cases[] = {
        {585, REG_DWORD, {0x49, 0x02, 0, 0}},
        {-8, REG_DWORD, {0xF8, 0xFF, 0xFF, 0xFF}},
        {INT32_MAX, REG_DWORD, {0xFF, 0xFF, 0xFF, 0x7F}},
        {static_cast<long long>(INT32_MAX) + 1, REG_QWORD, {0, 0, 0, 0x80, 0, 0, 0, 0}},
        {static_cast<long long>(INT32_MIN) - 1,
         REG_QWORD,
         {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        const RegistryValue stored = EncodeRegistryValue(c.number);
        EXPECT_EQ(stored.type, c.type) << c.number;
        EXPECT_EQ(stored.data, c.data) << c.number;
    }
}

TEST(RegistryValue, TextsAndListsAreStoredAsTheRegistryShowsThem) {
    EXPECT_EQ(EncodeRegistryValue(std::string("htm")),
              (RegistryValue{REG_SZ, Utf16Bytes(std::wstring(L"htm\0", 4))}));
    EXPECT_EQ(EncodeRegistryValue(Items{}),
              (RegistryValue{REG_MULTI_SZ, Utf16Bytes(std::wstring(L"\0", 1))}));
    EXPECT_EQ(EncodeRegistryValue(Items{"a", ""}),
              (RegistryValue{REG_MULTI_SZ, Utf16Bytes(std::wstring(L"'a\0'\0\0", 6))}));
}

TEST(RegistryValue, ValuesOfAnotherTypeOrSizeReadAsAbsent) {
    const RegistryValue values[] = {
        {REG_DWORD, {1, 2, 3}},
        {REG_DWORD, {1, 0, 0, 0, 0, 0, 0, 0}},
        {REG_QWORD, {1, 0, 0, 0}},
        {REG_SZ, {'a', 0, 'b'}},
        {REG_MULTI_SZ, {'\'', 0, 'a'}},
        {REG_MULTI_SZ, Utf16Bytes(std::wstring(L"unmarked\0\0", 10))},
        {REG_MULTI_SZ, Utf16Bytes(std::wstring(L"'a\0b\0\0", 6))},
        {REG_EXPAND_SZ, Utf16Bytes(std::wstring(L"%TEMP%\0", 7))},
        {REG_BINARY, {1, 0, 0, 0}},
        {REG_NONE, {}},
    };
    for (const RegistryValue& value : values) {
        EXPECT_EQ(DecodeRegistryValue(value), std::nullopt)
            << "type " << value.type << ", " << value.data.size() << " bytes";
    }
}

TEST(RegistryValue, DataWrittenWithoutTerminatorsIsStillRead) {
    struct Case {
        RegistryValue stored;
        SettingValue expected;
    };
    const Case cases[] = {
        {{REG_SZ, Utf16Bytes(L"htm")}, std::string("htm")},
        {{REG_SZ, {}}, std::string()},
        {{REG_MULTI_SZ, {}}, Items{}},
        {{REG_MULTI_SZ, Utf16Bytes(std::wstring(L"\0\0", 2))}, Items{}},
        {{REG_MULTI_SZ, Utf16Bytes(L"'last")}, Items{"last"}},
        {{REG_MULTI_SZ, Utf16Bytes(std::wstring(L"'a\0'b\0", 6))}, Items{"a", "b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeRegistryValue(c.stored), c.expected)
            << "type " << c.stored.type << ", " << c.stored.data.size() << " bytes";
    }
}

}  // namespace
}  // namespace velmora::win32
