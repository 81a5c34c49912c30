#include "gui/qt/log_list.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QModelIndexList>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "app/main_fm_design.h"
#include "gui/qt/log_line_item.h"
#include "texts/window.h"

namespace velmora {

// Log lines keep the design's fixed height whatever the font, and all are as wide as the widest
// one: the list takes every line's size from one of them (uniform sizes, so adding a line does
// not measure all the others again), and a narrower size would cut the longer lines.
class LogLineDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void SetWidth(int width) { width_ = width; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {std::max(width_, QStyledItemDelegate::sizeHint(option, index).width()),
                kLogItemHeight};
    }

  private:
    int width_ = 0;
};

LogList::LogList(QWidget* parent) : QListWidget(parent), delegate_(new LogLineDelegate(this)) {
    setItemDelegate(delegate_);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](const QListWidgetItem* line) { OpenTarget(*line); });
}

void LogList::AppendLine(QListWidgetItem* item) {
    addItem(item);
    widest_ = std::max(widest_, LineWidth(item));
    delegate_->SetWidth(widest_);
    if (std::exchange(follow_pending_, true)) return;
    QMetaObject::invokeMethod(this, &LogList::FollowNewestLine, Qt::QueuedConnection);
}

void LogList::SetLineText(int row, const QString& text) {
    QListWidgetItem* line = item(row);
    if (line == nullptr) return;
    line->setText(text);
    widest_ = std::max(widest_, LineWidth(line));
    delegate_->SetWidth(widest_);
}

void LogList::FollowNewestLine() {
    follow_pending_ = false;
    // Only the vertical position: a user reading the right end of long lines stays there.
    scrollToBottom();
}

int LogList::LineWidth(const QListWidgetItem* line) const {
    return sizeHintForIndex(indexFromItem(line)).width();
}

QString LogList::SelectedText() const {
    QModelIndexList selected = selectedIndexes();
    // They come in the order they were selected; the lines go out in the order they were logged.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    lines.reserve(selected.size());
    for (const QModelIndex& index : selected) lines.append(index.data(Qt::DisplayRole).toString());
    return lines.join(QLatin1Char('\n'));
}

void LogList::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Measured again in the new font; the list lays itself out again after this.
        delegate_->SetWidth(0);
        widest_ = 0;
        for (int row = 0; row < count(); ++row) widest_ = std::max(widest_, LineWidth(item(row)));
        delegate_->SetWidth(widest_);
    }
    QListWidget::changeEvent(event);
}

bool LogList::OpenTarget(const QListWidgetItem& line) const {
    const QString target = LogLineItem::Target(line);
    return !target.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(target));
}

bool LogList::OpenTargetFolder(const QListWidgetItem& line) const {
    const QString target = LogLineItem::Target(line);
    return !target.isEmpty() &&
           QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(target).absolutePath()));
}

void LogList::CopySelection() const {
    // Nothing selected leaves the clipboard as it was.
    if (!selectedIndexes().isEmpty()) QGuiApplication::clipboard()->setText(SelectedText());
}

void LogList::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier && currentItem() != nullptr) {
        OpenTarget(*currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void LogList::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard the menu is for the current line, as Enter would be.
    // The event comes through the viewport, in its coordinates.
    const QListWidgetItem* line =
        event->reason() == QContextMenuEvent::Mouse ? itemAt(event->pos()) : currentItem();
    const bool has_target = line != nullptr && !LogLineItem::Target(*line).isEmpty();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("pmResult"));
    QAction* open = menu.addAction(QString::fromUtf8(texts::kOpenLogTarget));
    QAction* open_folder = menu.addAction(QString::fromUtf8(texts::kOpenLogTargetFolder));
    menu.addSeparator();
    QAction* copy = menu.addAction(QString::fromUtf8(texts::kCopyLogLines));
    copy->setShortcut(QKeySequence::Copy);
    open->setEnabled(has_target);
    open_folder->setEnabled(has_target);
    copy->setEnabled(!selectedIndexes().isEmpty());
    menu.setDefaultAction(open);
    const QAction* chosen = menu.exec(event->globalPos());
    if (chosen == copy) CopySelection();
    if (chosen == open) OpenTarget(*line);
    if (chosen == open_folder) OpenTargetFolder(*line);
    event->accept();
}

}  // namespace velmora
