#include "gui/qt/part_combo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace velmora {

std::string PartCombo::Text() const { return combo_.currentText().toStdString(); }

void PartCombo::SetText(const std::string& text) {
    const QSignalBlocker blocker(combo_);
    combo_.setEditText(QString::fromStdString(text));
}

std::vector<std::string> PartCombo::Items() const {
    std::vector<std::string> items;
    for (int i = 0; i < combo_.count(); ++i) items.push_back(combo_.itemText(i).toStdString());
    return items;
}

void PartCombo::SetItems(const std::vector<std::string>& items) {
    const QSignalBlocker blocker(combo_);
    combo_.clear();
    for (const std::string& item : items) combo_.addItem(QString::fromStdString(item));
}

int PartCombo::Current() const { return combo_.currentIndex(); }

void PartCombo::SetCurrent(int index) {
    const QSignalBlocker blocker(combo_);
    combo_.setCurrentIndex(index);
}

EditSelection PartCombo::Selection() const {
    const QLineEdit* editor = combo_.lineEdit();
    if (!editor->hasSelectedText()) {
        return {editor->cursorPosition(), editor->cursorPosition()};
    }
    const int start = editor->selectionStart();
    const int end = editor->selectionEnd();
    // Selected leftwards, the caret stands at the start.
    return editor->cursorPosition() == start ? EditSelection{end, start}
                                             : EditSelection{start, end};
}

void PartCombo::SetSelection(EditSelection selection) {
    QLineEdit* editor = combo_.lineEdit();
    // setSelection leaves the caret at start + length, which a negative length puts on the left.
    editor->setSelection(selection.start, selection.end - selection.start);
}

}  // namespace velmora
