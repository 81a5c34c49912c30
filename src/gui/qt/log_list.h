#pragma once

#include <QListWidget>
#include <QString>

class QContextMenuEvent;
class QEvent;
class QKeyEvent;
class QListWidgetItem;

namespace velmora {

class LogLineDelegate;

// The result log lbResult. It follows its newest line, so a result or an error never waits
// below the visible lines; shows every line whole, with a horizontal scroll bar while a line is
// wider than the list; and lets the user select several lines and copy them with the copy keys
// (Ctrl+C). A line that names a file or folder (LogLineItem::Target) opens it with the system's
// viewer on a double click or Enter; the context menu opens it or the folder that holds it, and
// copies the selected lines.
class LogList : public QListWidget {
    Q_OBJECT

  public:
    explicit LogList(QWidget* parent);

    // Appends `item` (the list takes it) without selecting it, and scrolls the list down to its
    // end once the events pending now have run: a run that logs many lines at once lays the
    // list out once, not once a line.
    void AppendLine(QListWidgetItem* item);
    // Gives the line at `row` a new text, measured as a new line is.
    void SetLineText(int row, const QString& text);
    // The selected lines in the list's order, one a line, joined with "\n"; empty when none is
    // selected.
    QString SelectedText() const;
    // Opens `line`'s target, or the folder that holds it, with the system's viewer
    // (QDesktopServices). False when the line names nothing or the system could not open it.
    bool OpenTarget(const QListWidgetItem& line) const;
    bool OpenTargetFolder(const QListWidgetItem& line) const;

  protected:
    // A new font or style measures the lines again.
    void changeEvent(QEvent* event) override;
    // The copy keys put SelectedText() on the clipboard; Qt's own copy takes the current line
    // alone, whether it is selected or not.
    // Enter opens the current line's target.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void CopySelection() const;
    void FollowNewestLine();
    // The line's width in the list; at least the delegate's width.
    int LineWidth(const QListWidgetItem* line) const;

    LogLineDelegate* delegate_;  // the list owns it
    int widest_ = 0;             // the widest line's width, as the delegate measures it
    bool follow_pending_ = false;
};

}  // namespace velmora
