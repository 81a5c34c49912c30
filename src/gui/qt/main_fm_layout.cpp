#include "gui/qt/main_fm_layout.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/qt/log_list.h"
#include "gui/qt/svg_icons.h"
#include "texts/window.h"

namespace velmora {
namespace {

// A bevel that draws only its top line, sunken: a dark line over a light one.
class TopLineBevel : public QFrame {
  public:
    using QFrame::QFrame;

  protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, 1, width() - 1, 1);
    }
};

QString ToQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* MakeLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& text, std::string_view image) {
    auto* button = new QPushButton(text, parent);
    if (!image.empty()) button->setIcon(SvgIcon(ToQt(image), kButtonImageSize));
    button->setIconSize({kButtonImageSize, kButtonImageSize});
    return button;
}

QComboBox* MakeProfileBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setMaxVisibleItems(kProfileDropDownCount);
    // The profile commands alone decide what enters the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    return box;
}

QWidget* MakeControl(const ControlDesign& design, QWidget* parent) {
    switch (design.kind) {
        case ControlKind::kListBox:
            return new LogList(parent);
        case ControlKind::kPanel:
            return new QWidget(parent);
        case ControlKind::kBevel:
            return new TopLineBevel(parent);
        case ControlKind::kLabel:
            return MakeLabel(parent, ToQt(design.text));
        case ControlKind::kButton:
            return MakeButton(parent, ToQt(design.text), design.image);
        case ControlKind::kComboBox:
            return MakeProfileBox(parent);
        case ControlKind::kEdit:
            return new QLineEdit(parent);
    }
    throw std::logic_error("The window's design gives " + std::string(design.name) +
                           " a kind the Qt window cannot make");
}

// The panel and the log sit on the form itself, every other control inside the panel.
bool OnForm(const ControlDesign& design) {
    return design.anchor == Anchor::kTop || design.anchor == Anchor::kFillBelow;
}

template <typename Widget>
Widget* Find(const QWidget* form, const char* name) {
    auto* widget = form->findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        throw std::logic_error(std::string("The window's design has no ") + name +
                               " of the kind the Qt window needs");
    }
    return widget;
}

MainFmWidgets BindWidgets(const QWidget* form) {
    MainFmWidgets w;
    w.lbResult = Find<LogList>(form, "lbResult");
    w.pnTop = Find<QWidget>(form, "pnTop");
    w.blEdit = Find<QFrame>(form, "blEdit");
    w.Label1 = Find<QLabel>(form, "Label1");
    w.Label2 = Find<QLabel>(form, "Label2");
    w.btRun = Find<QPushButton>(form, "btRun");
    w.cbPart = Find<QComboBox>(form, "cbPart");
    w.btSave = Find<QPushButton>(form, "btSave");
    w.btDelete = Find<QPushButton>(form, "btDelete");
    w.edPath = Find<QLineEdit>(form, "edPath");
    w.edExt = Find<QLineEdit>(form, "edExt");
    w.edSite = Find<QLineEdit>(form, "edSite");
    w.edFile = Find<QLineEdit>(form, "edFile");
    return w;
}

// Names for screen readers, and tooltips for the buttons that show only an image. A field
// takes its label's text; the fields without a label get a name of the same kind.
void DescribeControls(const MainFmWidgets& w) {
    w.Label1->setBuddy(w.edPath);
    w.Label2->setBuddy(w.edSite);
    w.edPath->setAccessibleName(w.Label1->text());
    w.edSite->setAccessibleName(w.Label2->text());
    w.edExt->setAccessibleName(QString::fromUtf8(texts::kExtensionName));
    w.edFile->setAccessibleName(QString::fromUtf8(texts::kFileName));
    w.cbPart->setAccessibleName(QString::fromUtf8(texts::kPartName));
    w.cbPart->lineEdit()->setPlaceholderText(QString::fromUtf8(texts::kProfileBoxHint));
    w.cbPart->setToolTip(QString::fromUtf8(texts::kProfileBoxTooltip));
    w.btOptions->setAccessibleName(w.btOptions->text().remove(QLatin1Char('&')));
    w.btOptions->setToolTip(QString::fromUtf8(texts::kOptionsTooltip));
    w.lbResult->setAccessibleName(QString::fromUtf8(texts::kResultName));
    w.btRun->setAccessibleName(w.btRun->text());
    const std::array<std::pair<QPushButton*, QString>, 2> image_only = {{
        {w.btSave, QString::fromUtf8(texts::kSaveButton)},
        {w.btDelete, QString::fromUtf8(texts::kDeleteButton)},
    }};
    for (const auto& [button, text] : image_only) {
        button->setAccessibleName(text);
        button->setToolTip(text);
    }
}

constexpr int kOptionsGap = 6;  // the design's gap between cbPart and btSave

QPushButton* MakeOptionsButton(QWidget* panel) {
    auto* button = new QPushButton(QString::fromUtf8(texts::kOptionsButton), panel);
    button->setObjectName(QStringLiteral("btOptions"));
    return button;
}

void SetTabOrder(const std::vector<MainFmWidgets::Placed>& controls) {
    std::vector<MainFmWidgets::Placed> round;
    std::copy_if(controls.begin(), controls.end(), std::back_inserter(round),
                 [](const auto& control) { return control.first->focus_order >= 0; });
    std::sort(round.begin(), round.end(), [](const auto& a, const auto& b) {
        return a.first->focus_order < b.first->focus_order;
    });
    for (std::size_t i = 1; i < round.size(); ++i) {
        QWidget::setTabOrder(round[i - 1].second, round[i].second);
    }
}

}  // namespace

MainFmWidgets CreateMainFmWidgets(QWidget* form) {
    std::vector<MainFmWidgets::Placed> controls;
    QWidget* panel = nullptr;
    for (const ControlDesign& design : kMainFmControls) {
        QWidget* parent = OnForm(design) ? form : panel;
        if (parent == nullptr) {
            throw std::logic_error("The window's design places " + std::string(design.name) +
                                   " before the panel that holds it");
        }
        QWidget* widget = MakeControl(design, parent);
        widget->setObjectName(ToQt(design.name));
        if (design.kind == ControlKind::kPanel) panel = widget;
        controls.emplace_back(&design, widget);
    }
    MakeOptionsButton(panel);
    MainFmWidgets w = BindWidgets(form);
    w.btOptions = Find<QPushButton>(form, "btOptions");
    w.controls = std::move(controls);
    SetTabOrder(w.controls);
    QWidget::setTabOrder(w.cbPart, w.btOptions);
    QWidget::setTabOrder(w.btOptions, w.btSave);
    DescribeControls(w);
    ArrangeMainFmWidgets(w, kDesignClientSize);
    return w;
}

void ArrangeMainFmWidgets(const MainFmWidgets& widgets, QSize client) {
    const QWidget* form = widgets.lbResult->parentWidget();
    for (const auto& [design, widget] : widgets.controls) {
        const DesignRect place = ArrangeControl(*design, client.width(), client.height());
        QRect geometry(place.left, place.top, place.width, place.height);
        // The design places every control in the form's client area.
        if (widget->parentWidget() != form) geometry.translate(-widget->parentWidget()->pos());
        widget->setGeometry(geometry);
    }
    // btOptions as wide as btRun, or as its text needs in the window's font.
    const QRect part = widgets.cbPart->geometry();
    const QRect run = widgets.btRun->geometry();
    const int width = std::max(run.width(), widgets.btOptions->sizeHint().width());
    const int left = std::max(part.left(), part.right() + 1 - width);
    widgets.btOptions->setGeometry(left, run.top(), part.right() + 1 - left, run.height());
    widgets.cbPart->setGeometry(part.left(), part.top(),
                                std::max(0, left - kOptionsGap - part.left()), part.height());
}

}  // namespace velmora
