#include "app/form_storages.h"

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

constexpr int kMaxWindowState = 2;  // maximized

std::optional<int> ToInt(long long value) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// One field of the window's bounds, read and written on its own as the window's own
// properties are: a missing field keeps its current value.
StoredProperty BoundsProperty(MainView& view, const char* name, int WindowBounds::*field,
                              int min_value = std::numeric_limits<int>::min(),
                              int max_value = std::numeric_limits<int>::max()) {
    return NumberProperty(
        name, [&view, field] { return static_cast<long long>(view.Bounds().*field); },
        [&view, field, min_value, max_value](long long stored) {
            const std::optional<int> value = ToInt(stored);
            if (!value || *value < min_value || *value > max_value) return;
            WindowBounds bounds = view.Bounds();
            bounds.*field = *value;
            view.SetBounds(bounds);
        });
}

StoredProperty FieldProperty(MainView& view, const char* name, Field field) {
    return TextProperty(
        name, [&view, field] { return view.FieldText(field); },
        [&view, field](const std::string& text) { view.SetFieldText(field, text); });
}

}  // namespace

std::vector<StoredProperty> MainFormProperties(MainView& view) {
    std::vector<StoredProperty> properties;
    properties.push_back(BoundsProperty(view, "<P>.Height", &WindowBounds::height));
    properties.push_back(BoundsProperty(view, "<P>.Left", &WindowBounds::left));
    properties.push_back(BoundsProperty(view, "<P>.Top", &WindowBounds::top));
    properties.push_back(BoundsProperty(view, "<P>.Width", &WindowBounds::width));
    properties.push_back(
        BoundsProperty(view, "<P>.WindowState", &WindowBounds::state, 0, kMaxWindowState));
    // The index comes before the items, so at start-up it meets an empty list and selects
    // nothing; psFileAfterLoadProps then selects the first profile.
    properties.push_back(NumberProperty(
        kProfileIndexName, [&view] { return static_cast<long long>(view.PartIndex()); },
        [&view](long long stored) {
            const std::optional<int> index = ToInt(stored);
            if (index) view.SetPartIndex(*index);
        }));
    properties.push_back(TextListProperty(
        kProfileItemsName, [&view] { return view.PartItems(); },
        [&view](const std::vector<std::string>& items) { view.SetPartItems(items); }));
    return properties;
}

std::vector<StoredProperty> FieldProperties(MainView& view) {
    std::vector<StoredProperty> properties;
    properties.push_back(FieldProperty(view, kExtName, Field::kExt));
    properties.push_back(FieldProperty(view, kFileName, Field::kFile));
    properties.push_back(FieldProperty(view, kPathName, Field::kPath));
    properties.push_back(FieldProperty(view, kSiteName, Field::kSite));
    return properties;
}

void FillEmptyFieldDefaults(MainView& view) {
    if (view.FieldText(Field::kExt).empty()) view.SetFieldText(Field::kExt, kDefaultExtension);
    if (view.FieldText(Field::kFile).empty()) view.SetFieldText(Field::kFile, kDefaultFileName);
}

}  // namespace velmora
