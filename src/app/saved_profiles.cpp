#include "app/saved_profiles.h"

#include <array>
#include <utility>

#include "app/caseless_text.h"
#include "app/form_storages.h"
#include "app/main_view.h"
#include "app/property_storage.h"
#include "app/storage_manager.h"

namespace velmora {
namespace {

// A window without a screen: it only holds what the property storages load into it.
class HeldFields final : public MainView {
  public:
    std::string FieldText(Field field) const override { return fields_[Index(field)]; }
    void SetFieldText(Field field, const std::string& text) override {
        fields_[Index(field)] = text;
    }
    std::string SelectedPathText() const override { return {}; }
    std::string PartText() const override { return {}; }
    void SetPartText(const std::string& /*text*/) override {}
    std::vector<std::string> PartItems() const override { return items_; }
    void SetPartItems(const std::vector<std::string>& items) override { items_ = items; }
    int PartIndex() const override { return -1; }
    void SetPartIndex(int /*index*/) override {}
    WindowBounds Bounds() const override { return {}; }
    void SetBounds(const WindowBounds& /*bounds*/) override {}
    void AddLogLine(const std::string& /*line*/) override {}
    void SetBusyCursor(bool /*busy*/) override {}
    void ProcessPendingEvents() override {}
    bool ConfirmWarning(const std::string& /*message*/) override { return false; }
    void ShowErrorReport(const std::string& /*message*/) override {}

    void ClearFields() { fields_ = {}; }

  private:
    static std::size_t Index(Field field) { return static_cast<std::size_t>(field); }

    std::array<std::string, 4> fields_;
    std::vector<std::string> items_;
};

std::vector<std::string> ProfileNames(StorageManager& manager, HeldFields& view) {
    PropertyStorage ps_file(manager, std::string(kMainFormSection), MainFormProperties(view));
    ps_file.LoadProperties();
    return view.PartItems();
}

SavedProfile LoadProfile(StorageManager& manager, HeldFields& view, const std::string& name) {
    view.ClearFields();
    PropertyStorage ps_prop(manager, ProfileSection(name), FieldProperties(view));
    ps_prop.LoadProperties();
    FillEmptyFieldDefaults(view);  // as the window's after-load handler does
    return {name,
            {view.FieldText(Field::kPath), view.FieldText(Field::kExt),
             view.FieldText(Field::kSite), view.FieldText(Field::kFile)}};
}

}  // namespace

std::vector<SavedProfile> ReadSavedProfiles(SettingsStore& store) {
    StorageManager manager(store);
    HeldFields view;
    std::vector<SavedProfile> profiles;
    for (const std::string& name : ProfileNames(manager, view)) {
        profiles.push_back(LoadProfile(manager, view, name));
    }
    return profiles;
}

std::optional<SavedProfile> FindSavedProfile(SettingsStore& store, std::string_view name) {
    StorageManager manager(store);
    HeldFields view;
    const std::vector<std::string> names = ProfileNames(manager, view);
    const int index = FindIgnoreCase(names, name);
    if (index < 0) return std::nullopt;
    return LoadProfile(manager, view, names[static_cast<std::size_t>(index)]);
}

}  // namespace velmora
