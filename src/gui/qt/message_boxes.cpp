#include "gui/qt/message_boxes.h"

#include <QAbstractButton>
#include <utility>

#include "texts/window.h"

namespace velmora {
namespace {

struct SeamState {
    QMessageBox::StandardButton next = QMessageBox::NoButton;
    QMessageBox::StandardButton fallback = QMessageBox::NoButton;
    std::vector<MessageBoxes::Answered> answered;
};

SeamState& State() {
    static SeamState state;
    return state;
}

// Qt's Russian translation writes "OK" in Latin letters; every other text of the window is
// Cyrillic, and so are the standard buttons it shows, whatever translation is installed.
void UseRussianButtonTexts(QMessageBox& box) {
    const std::pair<QMessageBox::StandardButton, const char*> texts[] = {
        {QMessageBox::Ok, texts::kOkButton},
        {QMessageBox::Cancel, texts::kCancelButton},
    };
    for (const auto& [which, text] : texts) {
        if (QAbstractButton* button = box.button(which)) button->setText(QString::fromUtf8(text));
    }
}

// The prepared answer for a box about to be shown, or NoButton when the box must be shown.
QMessageBox::StandardButton TakePreparedAnswer() {
    SeamState& state = State();
    const QMessageBox::StandardButton next = std::exchange(state.next, QMessageBox::NoButton);
    return next != QMessageBox::NoButton ? next : state.fallback;
}

QMessageBox::StandardButton Ask(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                const QString& text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton escape) {
    const QMessageBox::StandardButton prepared = TakePreparedAnswer();
    if (prepared != QMessageBox::NoButton) {
        State().answered.push_back({icon, caption, text});
        return prepared;
    }
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setEscapeButton(escape);
    UseRussianButtonTexts(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

bool MessageBoxes::ConfirmWarning(QWidget* parent, const QString& caption, const QString& text) {
    return Ask(parent, QMessageBox::Warning, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
               QMessageBox::Cancel) == QMessageBox::Ok;
}

void MessageBoxes::ShowCritical(QWidget* parent, const QString& caption, const QString& text) {
    Ask(parent, QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBoxes::SetNextAnswer(QMessageBox::StandardButton answer) { State().next = answer; }

void MessageBoxes::SetDefaultAnswer(QMessageBox::StandardButton answer) {
    State().fallback = answer;
}

std::vector<MessageBoxes::Answered> MessageBoxes::TakeAnswered() {
    return std::exchange(State().answered, {});
}

}  // namespace velmora
