#include "gui/qt/t_main_fm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <utility>
#include <vector>

#include "app/main_fm_design.h"
#include "gui/qt/folder_field.h"
#include "gui/qt/log_line_item.h"
#include "gui/qt/log_list.h"
#include "gui/qt/message_boxes.h"
#include "gui/qt/options_dialog.h"
#include "gui/qt/svg_icons.h"
#include "text/text.h"
#include "texts/window.h"

namespace velmora {
namespace {

constexpr QPoint kDesignPosition{kDesignLeft, kDesignTop};
// The design's font height is in pixels at its dpi; a point is 1/72 inch.
constexpr int kFontPointSize = -kDesignFontHeight * 72 / kDesignDpi;

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

// The line a run logs as its walk begins, which the counts replace while it goes on.
constexpr char kWalkLine[] = "...";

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

}  // namespace

TMainFM::TMainFM(std::unique_ptr<SettingsStore> store, QWidget* parent)
    : QWidget(parent),
      store_(std::move(store)),
      ui_(CreateMainFmWidgets(this)),
      part_combo_(*ui_.cbPart),
      part_box_(part_combo_) {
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
    auto* folder_field = new FolderField(*ui_.edPath, *this);
    for (QWidget* field :
         {static_cast<QWidget*>(ui_.edExt), static_cast<QWidget*>(ui_.edSite),
          static_cast<QWidget*>(ui_.edFile), static_cast<QWidget*>(ui_.cbPart->lineEdit())}) {
        folder_field->TakeDropsOf(*field);
    }
    stop_key_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    stop_key_->setEnabled(false);
    ConnectEvents();
    connect(&restore_timer_, &QTimer::timeout, this, &TMainFM::RestoreNormalPlace);
    connect(&frame_timer_, &QTimer::timeout, this, &TMainFM::FitClientToFrame);
    ui_.btRun->setFocus(Qt::OtherFocusReason);
    Dispatch(&MainFormLogic::FormCreate);
}

TMainFM::~TMainFM() {
    RunHandler(*this, [this] { logic_->FormDestroy(); });
}

void TMainFM::ConnectEvents() {
    connect(ui_.btRun, &QPushButton::clicked, this, &TMainFM::OnRunClicked);
    connect(stop_key_, &QShortcut::activated, this,
            [this] { Dispatch(&MainFormLogic::btStopClick); });
    connect(ui_.btOptions, &QPushButton::clicked, this,
            [this] { Dispatch(&MainFormLogic::btOptionsClick); });
    connect(ui_.btSave, &QPushButton::clicked, this,
            [this] { Dispatch(&MainFormLogic::btSaveClick); });
    connect(ui_.btDelete, &QPushButton::clicked, this,
            [this] { Dispatch(&MainFormLogic::btDeleteClick); });
    connect(ui_.cbPart, &QComboBox::activated, this, [this] {
        part_box_.ItemPicked();
        Dispatch(&MainFormLogic::cbPartChange);
    });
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

void TMainFM::OnRunClicked() {
    Dispatch(running_ ? &MainFormLogic::btStopClick : &MainFormLogic::btRunClick);
}

void TMainFM::OnPartTextEdited() {
    // QComboBox keeps its index while the text is edited.
    part_box_.TextEdited();
    Dispatch(&MainFormLogic::cbPartChange);
}

void TMainFM::setVisible(bool visible) {
    const bool first_show = visible && !std::exchange(shown_before_, true);
    if (first_show) {
        // A stored size is the client area's until the settings' marker says it is the outer
        // one, as earlier versions stored it; so is the designed size kept when none is stored.
        WindowBounds start = Bounds();
        start.width = width();
        start.height = height();
        start.frame_included = false;
        loading_bounds_ = start;
        Dispatch(&MainFormLogic::FormShow);
        // Fitted even when nothing was stored: the designed place may not fit a small screen.
        ApplyBounds(*std::exchange(loading_bounds_, std::nullopt));
    }
    QWidget::setVisible(visible);
    if (first_show && estimated_frame_) {
        StartFrameChecks();
        FitClientToFrame();
    }
}

bool TMainFM::eventFilter(QObject* watched, QEvent* event) {
    // Seen before QLineEdit drops the selection on losing the focus.
    if (watched == ui_.edPath && event->type() == QEvent::FocusOut) {
        left_path_selection_ = ui_.edPath->selectedText();
    }
    return QWidget::eventFilter(watched, event);
}

void TMainFM::closeEvent(QCloseEvent* event) {
    // Asked first, so that a run on the window's thread is told to stop as well.
    bool may_close = true;
    RunHandler(*this, [this, &may_close] { may_close = logic_->FormCloseQuery(); });
    if (!may_close) {
        event->ignore();
        return;
    }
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

std::string TMainFM::PartText() const { return part_box_.Text(); }

void TMainFM::SetPartText(const std::string& text) { part_box_.SetText(text); }

std::vector<std::string> TMainFM::PartItems() const { return part_box_.Items(); }

void TMainFM::SetPartItems(const std::vector<std::string>& items) { part_box_.SetItems(items); }

int TMainFM::PartIndex() const { return part_box_.Index(); }

void TMainFM::SetPartIndex(int index) { part_box_.SetIndex(index); }

void TMainFM::AddLogLine(const LogLine& line) {
    ui_.lbResult->AppendLine(new LogLineItem(ToQt(line.text), line.kind, ToQt(line.target)));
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
    return MessageBoxes::ConfirmWarning(this, QString::fromUtf8(texts::kWarningCaption),
                                        ToQt(message));
}

void TMainFM::ShowErrorReport(const std::string& message) {
    MessageBoxes::ShowCritical(this, QString::fromUtf8(kMainFmCaption), ToQt(message));
}

std::optional<ProfileOptions> TMainFM::EditOptions(const ProfileOptions& current) {
    OptionsDialog dialog(this);
    dialog.SetOptions(current);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Options();
}

void TMainFM::SetRunning(bool running) {
    running_ = running;
    stop_key_->setEnabled(running);
    const QString text = QString::fromUtf8(running ? texts::kStopButton : texts::kRunButton);
    ui_.btRun->setText(text);
    ui_.btRun->setAccessibleName(text);
    ui_.btRun->setToolTip(running ? QString::fromUtf8(texts::kStopTooltip) : QString());
    ui_.btRun->setIcon(
        SvgIcon(running ? QStringLiteral("stop") : QStringLiteral("run"), kButtonImageSize));
    if (!running && progress_row_ >= 0) {
        ui_.lbResult->SetLineText(progress_row_, QString::fromLatin1(kWalkLine));
    }
    progress_row_ = -1;
}

void TMainFM::ShowProgress(const WalkProgress& progress) {
    LogList& log = *ui_.lbResult;
    if (progress_row_ < 0) {
        const int newest = log.count() - 1;
        if (newest < 0 || log.item(newest)->text() != QLatin1String(kWalkLine)) {
            AddLogLine(InformationLine(kWalkLine));
        }
        progress_row_ = log.count() - 1;
    }
    log.SetLineText(
        progress_row_,
        ToQt(FillTemplate(texts::kRunProgress, {progress.folders_read, progress.pages_found})));
}

void TMainFM::PostToWindow(std::function<void()> task) {
    QMetaObject::invokeMethod(
        this, [this, task = std::move(task)] { RunHandler(*this, task); }, Qt::QueuedConnection);
}

void TMainFM::CloseNow() {
    // Posted: the logic may call it from inside closeEvent's own FormCloseQuery, where Qt takes a
    // second close for the one under way and drops it.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

}  // namespace velmora
