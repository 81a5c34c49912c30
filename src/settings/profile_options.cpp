/*
 * Ties the members of a ProfileOptions to named stored values, and keeps beside them the stored
 * values that could not be read. OptionProperties builds one StoredProperty per option through
 * OptionProperty, whose callbacks share the caller's options and unread list by reference. A load
 * runs reset first and then apply or refuse; a save calls read, which prefers an entry in unread
 * to the member. WriteProfileOptions uses the same properties to merge a set of options straight
 * into a section.
 */
#include "settings/profile_options.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

namespace velmora {
namespace {

// What a stored value reads as for an option of type Value; nullopt when it is none.
template <typename Value>
std::optional<Value> ReadOption(const SettingValue& value);

template <>
std::optional<bool> ReadOption<bool>(const SettingValue& value) {
    const std::optional<long long> number = StoredNumber(value);
    // An empty optional differs from both 0 and 1, so a value that is no number is refused here as
    // well and the dereference below is sound.
    if (number != 0 && number != 1) return std::nullopt;
    return *number == 1;
}

template <>
std::optional<std::string> ReadOption<std::string>(const SettingValue& value) {
    return StoredText(value);
}

// Flags are stored as long long, so their kind is that of a number; the two overloads let
// OptionProperty treat both option types alike.
SettingValue StoreOption(bool flag) { return flag ? 1LL : 0LL; }
SettingValue StoreOption(const std::string& text) { return text; }

bool IsFormatName(const std::string& format) {
    return format.empty() || format == "txt" || format == "xml";
}

// Binds one member of `options`; `accepts` refuses texts that are no value of the option.
template <typename Value>
StoredProperty OptionProperty(const char* name, Value ProfileOptions::*member,
                              ProfileOptions& options, std::vector<UnreadOption>& unread,
                              bool (*accepts)(const Value&) = nullptr) {
    // Looks the entry up anew at each call, since adding to or erasing from the vector invalidates
    // iterators.
    auto kept = [&unread, name]() {
        return std::find_if(unread.begin(), unread.end(),
                            [name](const UnreadOption& entry) { return entry.name == name; });
    };
    auto refuse = [&unread, name](const SettingValue& value) { unread.push_back({name, value}); };
    StoredProperty property;
    property.name = name;
    // The kind follows from storing a default value: a bool gives the index of long long, a
    // std::string that of text.
    property.kind = StoreOption(Value()).index();
    property.read = [&options, &unread, member, kept]() -> SettingValue {
        // While an entry exists it hides the member, so a new value set in options is saved only
        // after the entry has been removed.
        if (const auto entry = kept(); entry != unread.end()) return entry->value;
        return StoreOption(options.*member);
    };
    property.apply = [&options, member, accepts, refuse](const SettingValue& value) {
        const std::optional<Value> read = ReadOption<Value>(value);
        // The member is left alone on refusal and so keeps the default that reset gave it. A
        // stored format of "csv" reads as text, fails IsFormatName and lands in unread with format
        // still "".
        if (!read || (accepts != nullptr && !accepts(*read))) return refuse(value);
        options.*member = *read;
    };
    // PropertyStorage calls this itself when a store that keeps kinds holds another kind, where
    // apply is not reached.
    property.refuse = refuse;
    property.reset = [&options, &unread, member, kept] {
        options.*member = ProfileOptions().*member;
        // Without this, loading a second profile would save the first one's unreadable value into
        // it.
        if (const auto entry = kept(); entry != unread.end()) unread.erase(entry);
    };
    return property;
}

}  // namespace

std::string StoredValueText(const SettingValue& value) {
    if (const auto* number = std::get_if<long long>(&value)) return std::to_string(*number);
    return StoredText(value).value_or(std::string());
}

std::vector<StoredProperty> OptionProperties(ProfileOptions& options,
                                             std::vector<UnreadOption>& unread) {
    using O = ProfileOptions;
    std::vector<StoredProperty> properties;
    properties.push_back(
        OptionProperty(kOptionFormatName, &O::format, options, unread, IsFormatName));
    properties.push_back(OptionProperty(kOptionLastmodName, &O::lastmod, options, unread));
    properties.push_back(OptionProperty(kOptionExclusionsName, &O::exclusions, options, unread));
    properties.push_back(OptionProperty(kOptionIndexName, &O::index_name, options, unread));
    properties.push_back(OptionProperty(kOptionIndexableName, &O::indexable, options, unread));
    properties.push_back(OptionProperty(kOptionCleanUrlsName, &O::clean_urls, options, unread));
    properties.push_back(OptionProperty(kOptionSlashName, &O::slash, options, unread));
    properties.push_back(OptionProperty(kOptionRobotsTxtName, &O::robots_txt, options, unread));
    properties.push_back(OptionProperty(kOptionSplitName, &O::split, options, unread));
    properties.push_back(OptionProperty(kOptionSortName, &O::sort, options, unread));
    properties.push_back(OptionProperty(kOptionAsciiName, &O::ascii, options, unread));
    return properties;
}

void WriteProfileOptions(StorageManager& manager, const std::string& section,
                         const ProfileOptions& options) {
    // The properties need an object they may change, hence the copy; with the empty unread list
    // each read gives the member's own value.
    ProfileOptions written = options;
    std::vector<UnreadOption> none;
    const std::vector<StoredProperty> properties = OptionProperties(written, none);
    SettingsSection values = manager.ReadSection(section);
    // Old entries go first so that no name appears twice. A section holding a path and
    // Options.Sort = 0 keeps the path, loses the old flag and then gains all the options at the
    // end.
    std::erase_if(values, [&properties](const auto& entry) {
        return std::any_of(properties.begin(), properties.end(),
                           [&entry](const StoredProperty& p) { return p.name == entry.first; });
    });
    for (const StoredProperty& property : properties) {
        values.emplace_back(property.name, property.read());
    }
    manager.WriteSection(section, values);
}

}  // namespace velmora
