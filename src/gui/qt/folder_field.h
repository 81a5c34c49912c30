#pragma once

#include <QObject>
#include <QString>

class QAction;
class QEvent;
class QLineEdit;
class QMimeData;
class QWidget;

namespace velmora {

// The first local folder that `mime`'s URLs name (file:// URLs only; files and other schemes
// are passed over), as a clean absolute path with the system's separators; empty when there is
// none, also when the data carries text alone.
QString DroppedFolder(const QMimeData& mime);

// The local folder field edPath made easy to fill: a browse action inside it (the system's
// folder dialog, also Ctrl+O), completion of the folders in the file system as the user types,
// and a folder dragged from a file manager onto the window or any of its fields entered as its
// local path. The browsed or dropped folder replaces the text as if typed, so undo brings the
// old one back.
class FolderField : public QObject {
    Q_OBJECT

  public:
    // `edit` is edPath; `window` the window whose drops go to it. Both outlive this object,
    // which takes `window`'s drops from now on.
    FolderField(QLineEdit& edit, QWidget& window);

    // Drags of URLs onto `widget` (a field, or the window) go to the folder field: one that
    // names a folder is taken, any other is refused, and no URL is ever typed into `widget`.
    // Text dragged without URLs keeps its usual way into a field.
    void TakeDropsOf(QWidget& widget);

    // The browse action; triggering it opens the folder dialog.
    QAction* browse_action() const { return browse_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Browse();
    void Enter(const QString& folder);
    void AddCompletion();

    QLineEdit& edit_;
    QWidget& window_;
    QAction* browse_;
    // The folder the drag in progress would give, worked out when it enters a widget: a drag
    // moves many times, and asking the file system each time would slow it on a network share.
    QString dragged_folder_;
};

}  // namespace velmora
