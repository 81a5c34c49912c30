/*
 * Builds the main window's controls and places them by hand, without Qt layouts. Creation names
 * the controls, sets the tab order and accessible names, then runs the same arranging step that
 * serves any other client size. That step compares the client width with the designed one and
 * shifts or stretches each control in the top panel by the difference, according to its anchor.
 * The log fills the area below the panel. Nothing is remembered between calls, so each arrangement
 * starts again from the design's numbers.
 */
#include "qt/main_fm_layout.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <algorithm>
#include <array>
#include <utility>

#include "qt/svg_icons.h"

namespace velmora {
namespace {

// The lowest fields in the panel end at 66 + 22 = 88, which leaves 9 pixels free beneath them.
constexpr int kPanelHeight = 97;
constexpr int kLogMargin = 2;
constexpr int kLogItemHeight = 14;
constexpr int kButtonImageSize = 16;
constexpr int kProfileDropDownCount = 16;

// A bevel that draws only its top line, sunken: a dark line over a light one.
class TopLineBevel : public QFrame {
  public:
    using QFrame::QFrame;

  protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        // Both end points of a line are drawn, hence width() - 1 for the last column.
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, 1, width() - 1, 1);
    }
};

// Log lines keep the design's fixed height whatever the font.
class FixedHeightDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Only the height is replaced; the width still comes from the text, so the view knows how
        // wide a long line is.
        return {QStyledItemDelegate::sizeHint(option, index).width(), kLogItemHeight};
    }
};

// How a control inside the top panel follows the panel's right edge.
enum class Anchor { kLeft, kLeftRight, kRight };

struct Placement {
    QWidget* widget;
    QRect design;
    Anchor anchor;
};

// Hands back the widget with its own type, so a control can be created, named and stored in one
// expression.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = Named(new QLabel(text, parent), name);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, const char* image) {
    auto* button = Named(new QPushButton(text, parent), name);
    button->setIcon(SvgIcon(QString::fromLatin1(image), kButtonImageSize));
    button->setIconSize({kButtonImageSize, kButtonImageSize});
    return button;
}

QComboBox* MakeProfileBox(QWidget* parent) {
    auto* box = Named(new QComboBox(parent), "cbPart");
    box->setEditable(true);
    box->setMaxVisibleItems(kProfileDropDownCount);
    // The profile commands alone decide what enters the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    // An editable box completes typed text from its list by default; without the completer a new
    // name is not turned into an existing one. This must follow setEditable, as the completer
    // belongs to the box's line edit.
    box->setCompleter(nullptr);
    return box;
}

QListWidget* MakeLog(QWidget* form) {
    auto* log = Named(new QListWidget(form), "lbResult");
    // Lets the view measure one item and use its size for the rest, which fits the delegate's
    // constant height.
    log->setUniformItemSizes(true);
    // The view does not take ownership of a delegate, so the log is also made its parent and
    // deletes it.
    log->setItemDelegate(new FixedHeightDelegate(log));
    log->setSelectionMode(QAbstractItemView::SingleSelection);
    return log;
}

// Names for screen readers, and tooltips for the buttons that show only an image. A field
// takes its label's text; the fields without a label get a name of the same kind.
void DescribeControls(const MainFmWidgets& w) {
    w.Label1->setBuddy(w.edPath);
    w.Label2->setBuddy(w.edSite);
    // The text is copied once: a label or button whose text changes later does not pass it on to
    // the accessible name.
    w.edPath->setAccessibleName(w.Label1->text());
    w.edSite->setAccessibleName(w.Label2->text());
    w.edExt->setAccessibleName(QStringLiteral("Расширение страниц"));
    w.edFile->setAccessibleName(QStringLiteral("Файл списка"));
    w.cbPart->setAccessibleName(QStringLiteral("Часть"));
    w.lbResult->setAccessibleName(QStringLiteral("Результат"));
    w.btRun->setAccessibleName(w.btRun->text());
    const std::array<std::pair<QPushButton*, QString>, 2> image_only = {{
        {w.btSave, QStringLiteral("Сохранить часть")},
        {w.btDelete, QStringLiteral("Удалить часть")},
    }};
    for (const auto& [button, text] : image_only) {
        button->setAccessibleName(text);
        button->setToolTip(text);
    }
}

void SetTabOrder(const MainFmWidgets& w) {
    const std::array<QWidget*, 9> chain = {w.btRun, w.cbPart, w.btSave, w.btDelete, w.edPath,
                                           w.edExt, w.edSite, w.edFile, w.lbResult};
    // Each call links one neighbouring pair, so the pairs must be joined from front to back for
    // the chain to hold. All the controls must already exist and share one window.
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// The design's places inside the top panel, for kDesignClientSize.
std::array<Placement, 11> PanelPlacements(const MainFmWidgets& w) {
    // In each row the last control ends at 633, the design's width, and stands 6 pixels after the
    // stretching field: cbPart ends at 91 + 480 = 571 and btSave starts at 577. Stretching and
    // shifting by the same amount keeps that gap.
    return {{
        {w.blEdit, {0, 31, 633, 9}, Anchor::kLeftRight},
        {w.Label1, {0, 41, 103, 14}, Anchor::kLeft},
        {w.Label2, {0, 69, 103, 14}, Anchor::kLeft},
        {w.btRun, {0, 0, 85, 25}, Anchor::kLeft},
        {w.cbPart, {91, 1, 480, 22}, Anchor::kLeftRight},
        {w.btSave, {577, 0, 25, 25}, Anchor::kRight},
        {w.btDelete, {608, 0, 25, 25}, Anchor::kRight},
        {w.edPath, {109, 38, 462, 22}, Anchor::kLeftRight},
        {w.edExt, {577, 38, 56, 22}, Anchor::kRight},
        {w.edSite, {109, 66, 397, 22}, Anchor::kLeftRight},
        {w.edFile, {512, 66, 121, 22}, Anchor::kRight},
    }};
}

// For a client 733 wide the extra width is 100: cbPart grows from 480 to 580 and btSave moves from
// 577 to 677. At the minimum width of 336 it is -297: edSite shrinks from 397 to 100 and edFile
// moves from 512 to 215.
QRect Anchored(const Placement& placement, int extra_width) {
    QRect rect = placement.design;
    if (placement.anchor == Anchor::kLeftRight) {
        // A very narrow client would make the width negative; it stops at 0.
        rect.setWidth(std::max(0, rect.width() + extra_width));
    } else if (placement.anchor == Anchor::kRight) {
        rect.translate(extra_width, 0);
    }
    return rect;
}

}  // namespace

// Siblings created later lie on top, so blEdit comes before the fields: its rectangle reaches down
// to row 39, while edPath starts at row 38.
MainFmWidgets CreateMainFmWidgets(QWidget* form) {
    MainFmWidgets w;
    w.lbResult = MakeLog(form);
    w.pnTop = Named(new QWidget(form), "pnTop");
    w.blEdit = Named(new TopLineBevel(w.pnTop), "blEdit");
    w.Label1 = MakeLabel(w.pnTop, "Label1", QStringLiteral("Локальная папка"));
    w.Label2 = MakeLabel(w.pnTop, "Label2", QStringLiteral("Папка на сайте"));
    w.btRun = MakeButton(w.pnTop, "btRun", QStringLiteral("Создать"), "run");
    w.cbPart = MakeProfileBox(w.pnTop);
    w.btSave = MakeButton(w.pnTop, "btSave", {}, "save");
    w.btDelete = MakeButton(w.pnTop, "btDelete", {}, "delete");
    w.edPath = Named(new QLineEdit(w.pnTop), "edPath");
    w.edExt = Named(new QLineEdit(w.pnTop), "edExt");
    w.edSite = Named(new QLineEdit(w.pnTop), "edSite");
    w.edFile = Named(new QLineEdit(w.pnTop), "edFile");
    // These steps need every pointer in w to be set, and DescribeControls also reads texts given
    // at creation.
    SetTabOrder(w);
    DescribeControls(w);
    ArrangeMainFmWidgets(w, kDesignClientSize);
    return w;
}

void ArrangeMainFmWidgets(const MainFmWidgets& widgets, QSize client) {
    const int extra_width = client.width() - kDesignClientSize.width();
    widgets.pnTop->setGeometry(0, 0, client.width(), kPanelHeight);
    for (const Placement& placement : PanelPlacements(widgets)) {
        placement.widget->setGeometry(Anchored(placement, extra_width));
    }
    // At the design size the log starts at y = 99 and measures 629 by 484: the margin is taken off
    // on both sides, and the panel's height once.
    widgets.lbResult->setGeometry(kLogMargin, kPanelHeight + kLogMargin,
                                  std::max(0, client.width() - 2 * kLogMargin),
                                  std::max(0, client.height() - kPanelHeight - 2 * kLogMargin));
}

}  // namespace velmora
