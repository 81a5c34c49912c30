#include "gui/qt/log_line_item.h"

#include <QBrush>
#include <QListWidget>

namespace velmora {

QColor LogKindForeground(LogKind kind, const QPalette& palette) {
    // A dark theme: the text is lighter than what it is written on.
    const bool dark =
        palette.color(QPalette::Base).lightness() < palette.color(QPalette::Text).lightness();
    switch (kind) {
        case LogKind::kError:
            return dark ? QColor(0xFF, 0x8A, 0x80) : QColor(0xB0, 0x00, 0x20);
        case LogKind::kWarning:
            return dark ? QColor(0xFF, 0xC8, 0x6B) : QColor(0x8A, 0x50, 0x00);
        case LogKind::kInformation:
            break;
    }
    return {};
}

QVariant LogLineItem::data(int role) const {
    if (role == Qt::ForegroundRole && listWidget() != nullptr) {
        const QColor colour = LogKindForeground(kind_, listWidget()->palette());
        if (colour.isValid()) return QBrush(colour);
    }
    return QListWidgetItem::data(role);
}

}  // namespace velmora
