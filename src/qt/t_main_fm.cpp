#include "qt/t_main_fm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QWindow>
#include <utility>

#include "qt/app_identity.h"
#include "qt/message_boxes.h"

namespace velmora {
namespace {

constexpr QPoint kDesignPosition{201, 185};
constexpr int kFontPointSize = 9;
constexpr auto kEventsInterval = std::chrono::milliseconds(15);

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

QFont DesignFont() {
    QFont font(QStringLiteral("Tahoma"), kFontPointSize);
    if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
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
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    setFont(DesignFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);
    move(kDesignPosition);
    resize(kDesignClientSize);
    logic_ = std::make_unique<MainFormLogic>(*this, *store_);
    ConnectEvents();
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
}

void TMainFM::Dispatch(void (MainFormLogic::*handler)()) {
    ++handler_depth_;
    RunHandler(*this, [this, handler] { (logic_.get()->*handler)(); });
    --handler_depth_;
    if (handler_depth_ == 0 && std::exchange(close_pending_, false)) {
        // Queued, so that the window closes after the click that ran the handler is done.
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

void TMainFM::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (std::exchange(shown_before_, true)) return;
    Dispatch(&MainFormLogic::FormShow);
}

void TMainFM::closeEvent(QCloseEvent* event) {
    if (handler_depth_ > 0) {
        close_pending_ = true;
        event->ignore();
        return;
    }
    Dispatch(&MainFormLogic::FormClose);
    event->accept();
}

void TMainFM::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ArrangeMainFmWidgets(ui_, size());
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

std::string TMainFM::SelectedPathText() const { return ui_.edPath->selectedText().toStdString(); }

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
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    move(bounds.left, bounds.top);
    if (bounds.width > 0 && bounds.height > 0) resize(bounds.width, bounds.height);
    if (bounds.state != 0) setWindowState(windowState() | StateFromNumber(bounds.state));
}

void TMainFM::AddLogLine(const std::string& line) { ui_.lbResult->addItem(ToQt(line)); }

void TMainFM::SetBusyCursor(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void TMainFM::ProcessPendingEvents() {
    if (std::chrono::steady_clock::now() - events_processed_at_ < kEventsInterval) return;
    QCoreApplication::processEvents();
    events_processed_at_ = std::chrono::steady_clock::now();
}

bool TMainFM::ConfirmWarning(const std::string& message) {
    return MessageBoxes::ConfirmWarning(this, QStringLiteral("Предупреждение"), ToQt(message));
}

void TMainFM::ShowErrorReport(const std::string& message) {
    MessageBoxes::ShowCritical(this, QString::fromUtf8(kApplicationTitle), ToQt(message));
}

}  // namespace velmora
