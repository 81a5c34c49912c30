#pragma once

#include <QMessageBox>
#include <QString>
#include <vector>

namespace velmora {

// Every modal message box of the window goes through here, so a test can answer a box in
// advance instead of blocking on it. Everything runs on the window's thread.
class MessageBoxes {
  public:
    // A box that was answered in advance, as it would have been shown.
    struct Answered {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
    };

    // Modal warning box with OK and Cancel; true only when OK is pressed (Esc and closing the
    // box count as Cancel).
    static bool ConfirmWarning(QWidget* parent, const QString& caption, const QString& text);
    // Modal error box with an OK button.
    static void ShowCritical(QWidget* parent, const QString& caption, const QString& text);

    // The next box returns `answer` at once without showing.
    static void SetNextAnswer(QMessageBox::StandardButton answer);
    // Every box with no next answer returns `answer` at once; NoButton shows boxes again.
    static void SetDefaultAnswer(QMessageBox::StandardButton answer);
    // The boxes answered in advance since the last call, oldest first.
    static std::vector<Answered> TakeAnswered();
};

}  // namespace velmora
