// Feeds arbitrary bytes to what reads the window's INI settings file (which may come from
// another machine, or be edited by hand): a value in the tagged form earlier versions wrote,
// and a key's escapes. Whatever the input, nothing may read outside it; a tagged value is one
// of the kinds it names, and a value name survives being written as a key and read back.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "settings/qsettings/setting_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const QString text = QString::fromStdString(bytes);

    if (const std::optional<velmora::SettingValue> value = velmora::DecodeTaggedSetting(text)) {
        const QChar kind = text.at(0);
        const bool as_tagged =
            (kind == u's' && std::holds_alternative<std::string>(*value)) ||
            (kind == u'i' && std::holds_alternative<long long>(*value)) ||
            (kind == u'l' && std::holds_alternative<std::vector<std::string>>(*value));
        if (!as_tagged) __builtin_trap();
    }

    const std::string name = velmora::SettingName(text);
    // Bytes that are not UTF-8 are not a name the window could have written.
    if (text.toStdString() == bytes) {
        if (velmora::SettingName(velmora::SettingKey(bytes)) != bytes) __builtin_trap();
    }
    velmora::SettingKey(name);
    velmora::SectionGroup(bytes);
    return 0;
}
