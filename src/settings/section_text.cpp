#include "settings/section_text.h"

#include <charconv>
#include <cstddef>
#include <utility>
#include <vector>

namespace velmora {
namespace {

constexpr char kTextKind = 's';
constexpr char kNumberKind = 'n';
constexpr char kListKind = 'l';

void AppendField(std::string_view field, std::string& text) {
    text += std::to_string(field.size());
    text += ':';
    text += field;
}

// Reads `text` from its start and takes what it read off its front.
class FieldReader {
  public:
    explicit FieldReader(std::string_view text) : rest_(text) {}

    bool AtEnd() const { return rest_.empty(); }

    std::optional<char> Kind() {
        if (rest_.empty()) return std::nullopt;
        const char kind = rest_.front();
        rest_.remove_prefix(1);
        return kind;
    }

    std::optional<std::string_view> Field() {
        const std::size_t colon = rest_.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        const std::optional<std::size_t> length = Decimal<std::size_t>(rest_.substr(0, colon));
        if (!length) return std::nullopt;
        rest_.remove_prefix(colon + 1);
        if (*length > rest_.size()) return std::nullopt;
        const std::string_view field = rest_.substr(0, *length);
        rest_.remove_prefix(*length);
        return field;
    }

    template <typename Number>
    std::optional<Number> NumberField() {
        const std::optional<std::string_view> field = Field();
        if (!field) return std::nullopt;
        return Decimal<Number>(*field);
    }

    // Each item takes at least two bytes ("0:"): a larger count cannot be true.
    std::size_t MostItemsLeft() const { return rest_.size() / 2; }

  private:
    // The whole of `digits` as a number ("-" only for a signed kind, as from_chars reads).
    template <typename Number>
    static std::optional<Number> Decimal(std::string_view digits) {
        Number value{};
        const char* const end = digits.data() + digits.size();
        const auto [stop, error] = std::from_chars(digits.data(), end, value);
        if (error != std::errc() || stop != end) return std::nullopt;
        return value;
    }

    std::string_view rest_;
};

std::optional<SettingValue> ReadValue(char kind, FieldReader& reader) {
    switch (kind) {
        case kTextKind:
            if (const std::optional<std::string_view> field = reader.Field()) {
                return SettingValue(std::string(*field));
            }
            return std::nullopt;
        case kNumberKind:
            if (const std::optional<long long> number = reader.NumberField<long long>()) {
                return SettingValue(*number);
            }
            return std::nullopt;
        case kListKind: {
            const std::optional<std::size_t> count = reader.NumberField<std::size_t>();
            if (!count || *count > reader.MostItemsLeft()) return std::nullopt;
            std::vector<std::string> items;
            items.reserve(*count);
            for (std::size_t i = 0; i < *count; ++i) {
                const std::optional<std::string_view> item = reader.Field();
                if (!item) return std::nullopt;
                items.emplace_back(*item);
            }
            return SettingValue(std::move(items));
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string SectionToText(const SettingsSection& section) {
    std::string text;
    for (const auto& [name, value] : section) {
        if (const auto* value_text = std::get_if<std::string>(&value)) {
            text += kTextKind;
            AppendField(name, text);
            AppendField(*value_text, text);
        } else if (const auto* number = std::get_if<long long>(&value)) {
            text += kNumberKind;
            AppendField(name, text);
            AppendField(std::to_string(*number), text);
        } else {
            const auto& items = std::get<std::vector<std::string>>(value);
            text += kListKind;
            AppendField(name, text);
            AppendField(std::to_string(items.size()), text);
            for (const std::string& item : items) AppendField(item, text);
        }
    }
    return text;
}

std::optional<SettingsSection> SectionFromText(std::string_view text) {
    SettingsSection section;
    FieldReader reader(text);
    while (!reader.AtEnd()) {
        const std::optional<char> kind = reader.Kind();
        const std::optional<std::string_view> name = reader.Field();
        if (!kind || !name) return std::nullopt;
        std::optional<SettingValue> value = ReadValue(*kind, reader);
        if (!value) return std::nullopt;
        section.emplace_back(std::string(*name), std::move(*value));
    }
    return section;
}

}  // namespace velmora
