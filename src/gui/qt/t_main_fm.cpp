#include "gui/qt/t_main_fm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <utility>
#include <vector>

#include "app/main_fm_design.h"
#include "gui/qt/log_line_item.h"
#include "gui/qt/message_boxes.h"
#include "gui/qt/window_placement.h"

namespace velmora {
namespace {

constexpr QPoint kDesignPosition{kDesignLeft, kDesignTop};
// The design's font height is in pixels at its dpi; a point is 1/72 inch.
constexpr int kFontPointSize = -kDesignFontHeight * 72 / kDesignDpi;
constexpr std::size_t kRecentBoundsKept = 4;
constexpr int kRestoreTries = 3;
constexpr int kRestoreChecks = 20;
constexpr auto kRestoreCheckInterval = std::chrono::milliseconds(50);

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

QFont DesignFont() {
    const QString family = QString::fromLatin1(kDesignFontName);
    QFont font(family, kFontPointSize);
    if (!QFontDatabase::families().contains(family)) {
        // A plain sans-serif at the same size. DejaVu Sans runs wider than Tahoma, and the
        // labels' fixed widths were made for Tahoma, so it is narrowed a little.
        font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
        font.setStyleHint(QFont::SansSerif);
        font.setStretch(QFont::SemiCondensed);
    }
    return font;
}

int StateNumber(Qt::WindowStates states) {
    if (states & Qt::WindowMinimized) return 1;
    if (states & Qt::WindowMaximized) return 2;
    return 0;
}

Qt::WindowState StateFromNumber(int state) {
    if (state == 1) return Qt::WindowMinimized;
    if (state == 2) return Qt::WindowMaximized;
    return Qt::WindowNoState;
}

}  // namespace

TMainFM::TMainFM(std::unique_ptr<SettingsStore> store, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), ui_(CreateMainFmWidgets(this)) {
    setObjectName(QStringLiteral("MainFM"));
    setWindowTitle(QString::fromUtf8(kMainFmCaption));
    setFont(DesignFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);
    move(kDesignPosition);
    resize(kDesignClientSize);
    setMinimumSize(kMinimumClientSize);
    logic_ = std::make_unique<MainFormLogic>(*this, *store_);
    ConnectEvents();
    connect(&restore_timer_, &QTimer::timeout, this, &TMainFM::RestoreNormalPlace);
    ui_.btRun->setFocus(Qt::OtherFocusReason);
    Dispatch(&MainFormLogic::FormCreate);
}

TMainFM::~TMainFM() {
    RunHandler(*this, [this] { logic_->FormDestroy(); });
}

void TMainFM::ConnectEvents() {
    connect(ui_.btRun, &QPushButton::clicked, this,
            [this] { Dispatch(&MainFormLogic::btRunClick); });
    connect(ui_.btSave, &QPushButton::clicked, this,
            [this] { Dispatch(&MainFormLogic::btSaveClick); });
    connect(ui_.btDelete, &QPushButton::clicked, this,
            [this] { Dispatch(&MainFormLogic::btDeleteClick); });
    connect(ui_.cbPart, &QComboBox::activated, this,
            [this] { Dispatch(&MainFormLogic::cbPartChange); });
    connect(ui_.cbPart->lineEdit(), &QLineEdit::textEdited, this, &TMainFM::OnPartTextEdited);
    ui_.edPath->installEventFilter(this);
    // A selection left in an older text names nothing in the new one.
    connect(ui_.edPath, &QLineEdit::textChanged, this, [this] { left_path_selection_.clear(); });
}

void TMainFM::Dispatch(void (MainFormLogic::*handler)()) {
    if (handlers_.Run(*this, [this, handler] { (logic_.get()->*handler)(); })) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void TMainFM::OnPartTextEdited(const QString& text) {
    // A typed text is no longer the picked item. QComboBox keeps its index while the text is
    // edited, and dropping the index empties the text, so the text is put back.
    if (ui_.cbPart->currentIndex() >= 0) {
        QLineEdit* editor = ui_.cbPart->lineEdit();
        const int cursor = editor->cursorPosition();
        const QSignalBlocker blocker(ui_.cbPart);
        ui_.cbPart->setCurrentIndex(-1);
        editor->setText(text);
        editor->setCursorPosition(cursor);
    }
    Dispatch(&MainFormLogic::cbPartChange);
}

void TMainFM::setVisible(bool visible) {
    if (visible && !std::exchange(shown_before_, true)) {
        loading_bounds_ = Bounds();
        Dispatch(&MainFormLogic::FormShow);
        // Fitted even when nothing was stored: the designed place may not fit a small screen.
        ApplyBounds(*std::exchange(loading_bounds_, std::nullopt));
    }
    QWidget::setVisible(visible);
}

bool TMainFM::eventFilter(QObject* watched, QEvent* event) {
    // Seen before QLineEdit drops the selection on losing the focus.
    if (watched == ui_.edPath && event->type() == QEvent::FocusOut) {
        left_path_selection_ = ui_.edPath->selectedText();
    }
    return QWidget::eventFilter(watched, event);
}

void TMainFM::closeEvent(QCloseEvent* event) {
    if (!handlers_.MayCloseNow()) {
        event->ignore();
        return;
    }
    Dispatch(&MainFormLogic::FormClose);
    event->accept();
}

void TMainFM::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ArrangeMainFmWidgets(ui_, size());
    KeepNormalBounds();
}

void TMainFM::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    KeepNormalBounds();
}

void TMainFM::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const Qt::WindowStates sized = Qt::WindowMinimized | Qt::WindowMaximized;
    if (!(change->oldState() & Qt::WindowMaximized) && (windowState() & Qt::WindowMaximized)) {
        ForgetBoundsOfAMaximize();
    }
    if ((change->oldState() & sized) && !(windowState() & sized) && normal_bounds_.isValid()) {
        // Back to normal: after Qt has placed the window by its own idea of the normal bounds,
        // put it where it was before it was maximized.
        const QRect normal = normal_bounds_;
        restoring_to_ = normal.topLeft();
        restore_tries_ = kRestoreTries;
        restore_checks_ = kRestoreChecks;
        QMetaObject::invokeMethod(
            this, [this, normal] { resize(normal.size()); }, Qt::QueuedConnection);
        // The frame's new size arrives with no event of its own, so the place is looked at a
        // few times; after that, moves are the user's own.
        restore_timer_.start(kRestoreCheckInterval);
    }
}

void TMainFM::RestoreNormalPlace() {
    if (--restore_checks_ <= 0 || restore_tries_ <= 0 ||
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        restore_timer_.stop();
        return;
    }
    // Reached, but the window manager may still change the frame and with it the place.
    if (pos() == restoring_to_) return;
    --restore_tries_;
    move(restoring_to_);
}

void TMainFM::KeepNormalBounds() {
    if (!isVisible() ||
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        return;
    }
    RememberNormalBounds(QRect(pos(), size()));
}

void TMainFM::RememberNormalBounds(const QRect& bounds) {
    if (bounds == normal_bounds_) return;
    normal_bounds_ = bounds;
    recent_normal_bounds_.push_back(bounds);
    if (recent_normal_bounds_.size() > kRecentBoundsKept) recent_normal_bounds_.pop_front();
}

void TMainFM::ForgetBoundsOfAMaximize() {
    // A window manager may move and resize the window onto the whole screen before it says
    // that the window is maximized; until then they looked like normal bounds. The normal
    // bounds are the last ones before those steps, which changed both the place and the size.
    const QRect now(pos(), size());
    const QScreen* where = screen();
    if (normal_bounds_ != now || where == nullptr) return;
    const QSize area = where->availableGeometry().size();
    const QSize frame = frameGeometry().size();
    if (frame.width() < area.width() || frame.height() < area.height()) return;
    for (auto bounds = recent_normal_bounds_.rbegin(); bounds != recent_normal_bounds_.rend();
         ++bounds) {
        if (bounds->topLeft() != now.topLeft() && bounds->size() != now.size()) {
            normal_bounds_ = *bounds;
            return;
        }
    }
}

QLineEdit* TMainFM::FieldEdit(Field field) const {
    switch (field) {
        case Field::kPath:
            return ui_.edPath;
        case Field::kExt:
            return ui_.edExt;
        case Field::kSite:
            return ui_.edSite;
        case Field::kFile:
            return ui_.edFile;
    }
    return ui_.edPath;
}

std::string TMainFM::FieldText(Field field) const { return FieldEdit(field)->text().toStdString(); }

void TMainFM::SetFieldText(Field field, const std::string& text) {
    FieldEdit(field)->setText(ToQt(text));
}

std::string TMainFM::SelectedPathText() const {
    const QString selected =
        ui_.edPath->hasSelectedText() ? ui_.edPath->selectedText() : left_path_selection_;
    return selected.toStdString();
}

std::string TMainFM::PartText() const { return ui_.cbPart->currentText().toStdString(); }

void TMainFM::SetPartText(const std::string& text) {
    const QSignalBlocker blocker(ui_.cbPart);
    ui_.cbPart->setCurrentIndex(-1);
    ui_.cbPart->setEditText(ToQt(text));
}

std::vector<std::string> TMainFM::PartItems() const {
    std::vector<std::string> items;
    for (int i = 0; i < ui_.cbPart->count(); ++i) {
        items.push_back(ui_.cbPart->itemText(i).toStdString());
    }
    return items;
}

void TMainFM::SetPartItems(const std::vector<std::string>& items) {
    const QSignalBlocker blocker(ui_.cbPart);
    const QString text = ui_.cbPart->currentText();
    ui_.cbPart->clear();
    for (const std::string& item : items) ui_.cbPart->addItem(ToQt(item));
    // QComboBox selects the first item of a list that was empty; the design selects none.
    ui_.cbPart->setCurrentIndex(-1);
    ui_.cbPart->setEditText(text);
}

int TMainFM::PartIndex() const { return ui_.cbPart->currentIndex(); }

void TMainFM::SetPartIndex(int index) {
    const QSignalBlocker blocker(ui_.cbPart);
    ui_.cbPart->setCurrentIndex(index >= 0 && index < ui_.cbPart->count() ? index : -1);
    if (ui_.cbPart->currentIndex() < 0) ui_.cbPart->setEditText({});
}

WindowBounds TMainFM::Bounds() const {
    if (loading_bounds_) return *loading_bounds_;
    if (normal_bounds_.isValid() && (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        return {normal_bounds_.x(), normal_bounds_.y(), normal_bounds_.width(),
                normal_bounds_.height(), StateNumber(windowState())};
    }
    const bool normal =
        !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    QRect client = normal ? geometry() : normalGeometry();
    if (!client.isValid()) client = geometry();
    // Left and top place the frame, width and height the client area, as set by SetBounds.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    return {client.x() - frame.left(), client.y() - frame.top(), client.width(), client.height(),
            StateNumber(windowState())};
}

void TMainFM::SetBounds(const WindowBounds& bounds) {
    if (loading_bounds_) {
        *loading_bounds_ = bounds;
    } else {
        ApplyBounds(bounds);
    }
}

void TMainFM::ApplyBounds(const WindowBounds& bounds) {
    std::vector<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas.push_back(screen->availableGeometry());
    }
    const QWindow* handle = windowHandle();
    const QMargins frame =
        handle != nullptr && handle->isExposed() && !handle->frameMargins().isNull()
            ? handle->frameMargins()
            : kFrameAllowance;
    const WindowBounds fitted = FitOnScreens(bounds, areas, frame, minimumSize());
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    move(fitted.left, fitted.top);
    resize(fitted.width, fitted.height);
    // Placed on purpose: no earlier bounds are the normal ones any more.
    normal_bounds_ = QRect(fitted.left, fitted.top, fitted.width, fitted.height);
    recent_normal_bounds_.assign(1, normal_bounds_);
    if (fitted.state != 0) setWindowState(windowState() | StateFromNumber(fitted.state));
}

void TMainFM::AddLogLine(const LogLine& line) {
    ui_.lbResult->addItem(new LogLineItem(ToQt(line.text), line.kind));  // the list owns it
}

void TMainFM::SetBusyCursor(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void TMainFM::ProcessPendingEvents() {
    if (!event_pace_.Due()) return;
    QCoreApplication::processEvents();
    event_pace_.Ran();
}

bool TMainFM::ConfirmWarning(const std::string& message) {
    return MessageBoxes::ConfirmWarning(this, QStringLiteral("Предупреждение"), ToQt(message));
}

void TMainFM::ShowErrorReport(const std::string& message) {
    MessageBoxes::ShowCritical(this, QString::fromUtf8(kMainFmCaption), ToQt(message));
}

}  // namespace velmora
