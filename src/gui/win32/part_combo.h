#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app/part_box.h"

namespace velmora::win32 {

// The profile box's Win32 combo box (CBS_DROPDOWN), for PartBox. While one of its operations
// changes the box, `quiet_depth` is raised, so that the window ignores the notifications the
// box sends about it.
class PartCombo : public PartBoxControl {
  public:
    // `combo` and `quiet_depth` must outlive the object.
    PartCombo(HWND combo, int& quiet_depth) : combo_(combo), quiet_depth_(quiet_depth) {}

    std::string Text() const override;
    void SetText(const std::string& text) override;
    std::vector<std::string> Items() const override;
    void SetItems(const std::vector<std::string>& items) override;
    int Current() const override;
    // CB_SETCURSEL: an item's text goes into the edit; with -1 the edit is emptied.
    void SetCurrent(int index) override;
    EditSelection Selection() const override;
    void SetSelection(EditSelection selection) override;

  private:
    HWND combo_;
    int& quiet_depth_;
};

}  // namespace velmora::win32
