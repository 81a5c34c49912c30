/*
 * Lets the user fill a line edit with a folder path by dropping a folder, by a browse dialog or by
 * completion while typing. The constructor adds the browse action and the completer to the edit,
 * then installs this object as event filter on both the window and the edit. Drops and the dialog
 * both end in Enter, which writes the path into the edit. The folder found when a drag enters is
 * held until the drag leaves or drops, so the moves between can reuse it.
 */
#include "gui/qt/folder_field.h"

#include <QAction>
#include <QCompleter>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeySequence>
#include <QLineEdit>
#include <QMimeData>
#include <QStyle>
#include <QUrl>
#include <QWidget>

#include "texts/window.h"

namespace velmora {

// The first URL that is an existing local folder wins; files and remote URLs are skipped. Dropping
// page.html together with /home/me/site/ gives "/home/me/site", since cleanPath drops the trailing
// separator. Empty when no URL qualifies.
QString DroppedFolder(const QMimeData& mime) {
    if (!mime.hasUrls()) return {};
    for (const QUrl& url : mime.urls()) {
        if (!url.isLocalFile()) continue;
        const QFileInfo file(url.toLocalFile());
        if (file.filePath().isEmpty() || !file.isDir()) continue;
        return QDir::toNativeSeparators(QDir::cleanPath(file.absoluteFilePath()));
    }
    return {};
}

FolderField::FolderField(QLineEdit& edit, QWidget& window)
    : QObject(&window), edit_(edit), window_(window), browse_(new QAction(&edit)) {
    browse_->setObjectName(QStringLiteral("acBrowse"));
    browse_->setText(QString::fromUtf8(texts::kBrowseFolder));
    browse_->setIcon(window.style()->standardIcon(QStyle::SP_DirOpenIcon));
    browse_->setShortcut(QKeySequence::Open);
    browse_->setShortcutContext(Qt::WindowShortcut);
    // Reads back the text and shortcut, so both must be set before this.
    browse_->setToolTip(QStringLiteral("%1 (%2)").arg(
        browse_->text(), browse_->shortcut().toString(QKeySequence::NativeText)));
    connect(browse_, &QAction::triggered, this, &FolderField::Browse);
    edit.addAction(browse_, QLineEdit::TrailingPosition);
    AddCompletion();
    window.setAcceptDrops(true);
    TakeDropsOf(window);
    TakeDropsOf(edit);
}

void FolderField::AddCompletion() {
    auto* completer = new QCompleter(&edit_);
    auto* folders = new QFileSystemModel(completer);
    // Folders only: a page or a list file is never the folder to walk.
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders->setRootPath(QString());
    completer->setModel(folders);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    edit_.setCompleter(completer);
}

void FolderField::TakeDropsOf(QWidget& widget) { widget.installEventFilter(this); }

bool FolderField::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // A drag without URLs, such as plain text, goes on to the widget's own handling.
            if (!drag->mimeData()->hasUrls()) break;
            // Move events come in great numbers; looking at the disk only on entry keeps them
            // cheap.
            if (event->type() == QEvent::DragEnter) {
                dragged_folder_ = DroppedFolder(*drag->mimeData());
            }
            if (dragged_folder_.isEmpty()) {
                drag->ignore();
            } else {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData()->hasUrls()) break;
            const QString folder = DroppedFolder(*drop->mimeData());
            dragged_folder_.clear();
            if (folder.isEmpty()) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            Enter(folder);
            return true;
        }
        case QEvent::DragLeave:
            // No return here: the widget must see the leave too.
            dragged_folder_.clear();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void FolderField::Browse() {
    const QString typed = edit_.text().trimmed();
    // Text that names no existing folder, such as a half-typed path, starts the dialog in the home
    // folder.
    const QString start = !typed.isEmpty() && QFileInfo(typed).isDir() ? typed : QDir::homePath();
    const QString chosen = QFileDialog::getExistingDirectory(
        &window_, QString::fromUtf8(texts::kBrowseFolderCaption), start, QFileDialog::ShowDirsOnly);
    // A cancelled dialog returns an empty string, and the edit keeps its text.
    if (!chosen.isEmpty()) Enter(QDir::toNativeSeparators(chosen));
}

void FolderField::Enter(const QString& folder) {
    edit_.setFocus(Qt::OtherFocusReason);
    // Inserting over the selection replaces the old text as an edit that can be undone; setText
    // would clear the undo history.
    edit_.selectAll();
    edit_.insert(folder);
}

}  // namespace velmora
