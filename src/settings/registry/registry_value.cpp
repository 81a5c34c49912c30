#include "settings/registry/registry_value.h"

#include <windows.h>

#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "platform/utf16.h"

namespace velmora::win32 {
namespace {

constexpr wchar_t kItemMark = L'\'';

void AppendUtf16(std::vector<std::uint8_t>& data, std::wstring_view text) {
    const std::size_t start = data.size();
    data.resize(start + text.size() * sizeof(wchar_t));
    if (!text.empty()) std::memcpy(data.data() + start, text.data(), text.size() * sizeof(wchar_t));
}

template <typename Integer>
std::vector<std::uint8_t> LittleEndian(Integer value) {
    std::vector<std::uint8_t> data(sizeof(Integer));
    for (std::size_t i = 0; i < sizeof(Integer); ++i) {
        data[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
    }
    return data;
}

std::uint64_t ReadLittleEndian(const std::vector<std::uint8_t>& data) {
    std::uint64_t value = 0;
    for (std::size_t i = data.size(); i-- > 0;) value = (value << 8) | data[i];
    return value;
}

std::optional<std::wstring> Utf16(const std::vector<std::uint8_t>& data) {
    if (data.size() % sizeof(wchar_t) != 0) return std::nullopt;
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    if (!data.empty()) std::memcpy(text.data(), data.data(), data.size());
    return text;
}

RegistryValue EncodeList(const std::vector<std::string>& items) {
    RegistryValue value{REG_MULTI_SZ, {}};
    for (const std::string& item : items) {
        std::wstring marked(1, kItemMark);
        marked += ToWide(item);
        marked += L'\0';
        AppendUtf16(value.data, marked);
    }
    AppendUtf16(value.data, std::wstring(1, L'\0'));
    return value;
}

// Items up to the first empty string; a last item left without its NUL by another writer
// still counts.
std::optional<SettingValue> DecodeList(const std::wstring& text) {
    std::vector<std::string> items;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(L'\0', pos);
        if (end == std::wstring::npos) end = text.size();
        if (end == pos) break;
        if (text[pos] != kItemMark) return std::nullopt;
        items.push_back(FromWide(std::wstring_view(text).substr(pos + 1, end - pos - 1)));
        pos = end + 1;
    }
    return items;
}

std::optional<SettingValue> DecodeText(std::wstring text) {
    // The terminating NUL is part of the stored data; a writer that left it out is accepted.
    if (!text.empty() && text.back() == L'\0') text.pop_back();
    return FromWide(text);
}

}  // namespace

RegistryValue EncodeRegistryValue(const SettingValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        RegistryValue stored{REG_SZ, {}};
        std::wstring wide = ToWide(*text);
        wide += L'\0';
        AppendUtf16(stored.data, wide);
        return stored;
    }
    if (const auto* number = std::get_if<long long>(&value)) {
        if (*number >= std::numeric_limits<std::int32_t>::min() &&
            *number <= std::numeric_limits<std::int32_t>::max()) {
            return {REG_DWORD, LittleEndian(static_cast<std::int32_t>(*number))};
        }
        return {REG_QWORD, LittleEndian(static_cast<std::int64_t>(*number))};
    }
    return EncodeList(std::get<std::vector<std::string>>(value));
}

std::optional<SettingValue> DecodeRegistryValue(const RegistryValue& value) {
    switch (value.type) {
        case REG_DWORD:
            if (value.data.size() != sizeof(std::uint32_t)) return std::nullopt;
            return static_cast<long long>(static_cast<std::int32_t>(
                static_cast<std::uint32_t>(ReadLittleEndian(value.data))));
        case REG_QWORD:
            if (value.data.size() != sizeof(std::uint64_t)) return std::nullopt;
            return static_cast<long long>(static_cast<std::int64_t>(ReadLittleEndian(value.data)));
        case REG_SZ:
            if (auto text = Utf16(value.data)) return DecodeText(std::move(*text));
            return std::nullopt;
        case REG_MULTI_SZ:
            if (auto text = Utf16(value.data)) return DecodeList(*text);
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace velmora::win32
