#include "gui/win32/part_combo.h"

#include "gui/win32/window_text.h"
#include "platform/utf16.h"

namespace velmora::win32 {
namespace {

// Raises the quiet depth while it lives, also when a call throws.
class Quiet {
  public:
    explicit Quiet(int& depth) : depth_(depth) { ++depth_; }
    ~Quiet() { --depth_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

  private:
    int& depth_;
};

}  // namespace

std::string PartCombo::Text() const { return FromWide(WindowText(combo_)); }

void PartCombo::SetText(const std::string& text) {
    const Quiet quiet(quiet_depth_);
    SetWindowTextW(combo_, ToWide(text).c_str());
}

std::vector<std::string> PartCombo::Items() const {
    const LRESULT count = SendMessageW(combo_, CB_GETCOUNT, 0, 0);
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) items.push_back(FromWide(ComboItem(combo_, i)));
    return items;
}

void PartCombo::SetItems(const std::vector<std::string>& items) {
    const Quiet quiet(quiet_depth_);
    SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items) {
        // Appended in order: the box has no CBS_SORT.
        SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(item).c_str()));
    }
}

int PartCombo::Current() const {
    const LRESULT index = SendMessageW(combo_, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

void PartCombo::SetCurrent(int index) {
    const Quiet quiet(quiet_depth_);
    SendMessageW(combo_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

EditSelection PartCombo::Selection() const {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(combo_, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}

void PartCombo::SetSelection(EditSelection selection) {
    const Quiet quiet(quiet_depth_);
    SendMessageW(combo_, CB_SETEDITSEL, 0, MAKELPARAM(selection.start, selection.end));
}

}  // namespace velmora::win32
