#pragma once

#include <QColor>
#include <QListWidgetItem>
#include <QPalette>
#include <QString>
#include <QVariant>

#include "run/log_line.h"

namespace velmora {

// The foreground of a warning or error line on `palette`: a red (errors) or an amber
// (warnings) dark enough to read on a light base, light enough on a dark one. Information
// lines keep the palette's text colour: an invalid colour.
QColor LogKindForeground(LogKind kind, const QPalette& palette);

// A line of lbResult. Its foreground is worked out from the list's palette each time the view
// asks, so lines already shown follow a switch between light and dark themes. It keeps the
// file or folder the line names (LogLine::target), for the log to open.
class LogLineItem : public QListWidgetItem {
  public:
    LogLineItem(const QString& text, LogKind kind, const QString& target = {})
        : QListWidgetItem(text), kind_(kind) {
        setData(kTargetRole, target);
    }

    // The role that holds the target: a full path, or an empty text when the line names none.
    static constexpr int kTargetRole = Qt::UserRole;
    // The target of `line`; empty for a line that names none, or that is no LogLineItem.
    static QString Target(const QListWidgetItem& line) { return line.data(kTargetRole).toString(); }

    // Qt::ForegroundRole: LogKindForeground on the list's palette; the item's own data for
    // every other role, and for information lines.
    QVariant data(int role) const override;

  private:
    LogKind kind_;
};

}  // namespace velmora
