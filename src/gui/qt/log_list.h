#pragma once

#include <QListWidget>
#include <QString>

class QEvent;
class QKeyEvent;
class QListWidgetItem;

namespace velmora {

class LogLineDelegate;

// The result log lbResult. It follows its newest line, so a result or an error never waits
// below the visible lines; shows every line whole, with a horizontal scroll bar while a line is
// wider than the list; and lets the user select several lines and copy them with the copy keys
// (Ctrl+C).
class LogList : public QListWidget {
    Q_OBJECT

  public:
    explicit LogList(QWidget* parent);

    // Appends `item` (the list takes it) without selecting it, and scrolls the list down to its
    // end once the events pending now have run: a run that logs many lines at once lays the
    // list out once, not once a line.
    void AppendLine(QListWidgetItem* item);
    // The selected lines in the list's order, one a line, joined with "\n"; empty when none is
    // selected.
    QString SelectedText() const;

  protected:
    // A new font or style measures the lines again.
    void changeEvent(QEvent* event) override;
    // The copy keys put SelectedText() on the clipboard; Qt's own copy takes the current line
    // alone, whether it is selected or not.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void FollowNewestLine();
    // The line's width in the list; at least the delegate's width.
    int LineWidth(const QListWidgetItem* line) const;

    LogLineDelegate* delegate_;  // the list owns it
    int widest_ = 0;             // the widest line's width, as the delegate measures it
    bool follow_pending_ = false;
};

}  // namespace velmora
