#include "app/form_storages.h"

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora {
namespace {

std::optional<int> ToInt(long long value) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// One field of the window's bounds, read and written on its own as the window's own
// properties are: a missing field keeps its current value.
StoredProperty BoundsProperty(MainView& view, const char* name, int WindowBounds::*field) {
    return NumberProperty(
        name, [&view, field] { return static_cast<long long>(view.Bounds().*field); },
        [&view, field](long long stored) {
            const std::optional<int> value = ToInt(stored);
            if (!value) return;
            WindowBounds bounds = view.Bounds();
            bounds.*field = *value;
            view.SetBounds(bounds);
        });
}

// Numbers other than the three states are skipped.
std::optional<WindowState> WindowStateFromNumber(long long number) {
    switch (number) {
        case static_cast<long long>(WindowState::kNormal):
            return WindowState::kNormal;
        case static_cast<long long>(WindowState::kMinimized):
            return WindowState::kMinimized;
        case static_cast<long long>(WindowState::kMaximized):
            return WindowState::kMaximized;
        default:
            return std::nullopt;
    }
}

StoredProperty WindowStateProperty(MainView& view) {
    return NumberProperty(
        "<P>.WindowState", [&view] { return static_cast<long long>(view.Bounds().state); },
        [&view](long long stored) {
            const std::optional<WindowState> state = WindowStateFromNumber(stored);
            if (!state) return;
            WindowBounds bounds = view.Bounds();
            bounds.state = *state;
            view.SetBounds(bounds);
        });
}

// Written as 1 beside every outer size; a file without it holds the client size.
StoredProperty FrameIncludedProperty(MainView& view) {
    return NumberProperty(
        kFrameIncludedName, [&view] { return view.Bounds().frame_included ? 1LL : 0LL; },
        [&view](long long stored) {
            if (stored != 0 && stored != 1) return;
            WindowBounds bounds = view.Bounds();
            bounds.frame_included = stored == 1;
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
    properties.push_back(WindowStateProperty(view));
    properties.push_back(FrameIncludedProperty(view));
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

std::vector<StoredProperty> ProfileProperties(MainView& view, ProfileOptions& options,
                                              std::vector<UnreadOption>& unread) {
    std::vector<StoredProperty> properties = FieldProperties(view);
    for (StoredProperty& option : OptionProperties(options, unread)) {
        properties.push_back(std::move(option));
    }
    return properties;
}

ProfileFields ShownFields(const MainView& view) {
    return {view.FieldText(Field::kPath), view.FieldText(Field::kExt), view.FieldText(Field::kSite),
            view.FieldText(Field::kFile)};
}

void FillEmptyFieldDefaults(MainView& view) {
    if (view.FieldText(Field::kExt).empty()) view.SetFieldText(Field::kExt, kDefaultExtension);
    if (view.FieldText(Field::kFile).empty()) view.SetFieldText(Field::kFile, kDefaultFileName);
}

}  // namespace velmora
