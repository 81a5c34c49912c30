#pragma once

#include <string>
#include <vector>

#include "app/part_box.h"

class QComboBox;

namespace velmora {

// The profile box's editable QComboBox, for PartBox. Its signals are blocked while one of these
// changes it, so the window hears nothing of it.
class PartCombo : public PartBoxControl {
  public:
    // `combo` must outlive the object and have a line edit.
    explicit PartCombo(QComboBox& combo) : combo_(combo) {}

    std::string Text() const override;
    void SetText(const std::string& text) override;
    std::vector<std::string> Items() const override;
    // QComboBox selects the first item of a list that was empty.
    void SetItems(const std::vector<std::string>& items) override;
    int Current() const override;
    // An item's text goes into the line edit; with -1 it is emptied.
    void SetCurrent(int index) override;
    EditSelection Selection() const override;
    void SetSelection(EditSelection selection) override;

  private:
    QComboBox& combo_;
};

}  // namespace velmora
