/*
 * Shows a profile's options in a modal-style dialog and turns the controls back into a
 * ProfileOptions. The constructor builds three groups and the buttons, then loads default options;
 * SetOptions fills the controls and Options reads them, so a caller sets, runs the dialog and
 * reads. The lastmod text is checked on each change, and OK is enabled only while it parses. The
 * slash box can be used only while the clean URLs box is ticked, a rule kept both on screen and in
 * the result.
 */
#include "gui/qt/options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "run/lastmod_sources.h"
#include "texts/window.h"

namespace velmora {
namespace {

QString Text(const char* text) { return QString::fromUtf8(text); }

// The formats as ProfileOptions stores them, in the order the box shows them.
constexpr std::array<std::pair<const char*, const char*>, 3> kFormats = {{
    {"", texts::kOptionFormatByName},
    {"txt", texts::kOptionFormatText},
    {"xml", texts::kOptionFormatXml},
}};

// The lastmod orders worth offering; any other the run takes can be typed.
constexpr std::array<const char*, 5> kLastmodChoices = {"mtime", "page,mtime", "git,mtime",
                                                        "page,git,mtime", "none"};

// The object name lets the box be found with findChild; the text shown plays no part in that.
QCheckBox* MakeCheck(const char* name, const char* text, QWidget* parent) {
    auto* box = new QCheckBox(Text(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The policy is set explicitly because the default depends on the style, and some styles keep
// fields at their size hint instead of widening them.
QFormLayout* MakeForm(QGroupBox* group) {
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

}  // namespace

// The order matters: SetOptions writes to every control and ends in CheckLastmod, which uses the
// OK button, so it comes after the groups and buttons_ have been made.
OptionsDialog::OptionsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OptionsDialog"));
    setWindowTitle(Text(texts::kOptionsCaption));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeListGroup());
    layout->addWidget(MakeUrlGroup());
    layout->addWidget(MakePagesGroup());
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(Text(texts::kOkButton));
    buttons_->button(QDialogButtonBox::Cancel)->setText(Text(texts::kCancelButton));
    buttons_->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons_);
    // Only a dialog as small as its contents fits a small screen at 144 dpi.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Loads the defaults of ProfileOptions, so the error label, the OK button and the slash box
    // agree with the fields before any caller sets options.
    SetOptions({});
}

QWidget* OptionsDialog::MakeListGroup() {
    auto* group = new QGroupBox(Text(texts::kOptionsListGroup), this);
    QFormLayout* form = MakeForm(group);
    format_ = new QComboBox(group);
    format_->setObjectName(QStringLiteral("cbFormat"));
    for (const auto& [value, text] : kFormats) {
        // The stored value travels as item data beside the translated text. SetOptions finds an
        // entry by this data and Options returns it, so the wording can change without touching
        // profiles.
        format_->addItem(Text(text), QString::fromLatin1(value));
    }
    form->addRow(Text(texts::kOptionFormat), format_);

    lastmod_ = new QComboBox(group);
    lastmod_->setObjectName(QStringLiteral("cbLastmod"));
    lastmod_->setEditable(true);
    // Pressing Enter on a typed order must not add it to the offered choices; the text itself is
    // still what Options reads.
    lastmod_->setInsertPolicy(QComboBox::NoInsert);
    for (const char* choice : kLastmodChoices) lastmod_->addItem(QString::fromLatin1(choice));
    lastmod_->setToolTip(Text(texts::kOptionLastmodTooltip));
    form->addRow(Text(texts::kOptionLastmod), lastmod_);
    lastmod_error_ = new QLabel(Text(texts::kOptionLastmodInvalid), group);
    lastmod_error_->setObjectName(QStringLiteral("lbLastmodError"));
    lastmod_error_->setWordWrap(true);
    lastmod_error_->setVisible(false);
    form->addRow(lastmod_error_);
    // Connected only after the choices are in and the label exists. The first addItem on an empty
    // box changes the current text, and CheckLastmod would then use buttons_, which the
    // constructor creates after this group.
    connect(lastmod_, &QComboBox::currentTextChanged, this, &OptionsDialog::CheckLastmod);

    split_ = MakeCheck("chSplit", texts::kOptionSplit, group);
    sort_ = MakeCheck("chSort", texts::kOptionSort, group);
    ascii_ = MakeCheck("chAscii", texts::kOptionAscii, group);
    robots_txt_ = MakeCheck("chRobotsTxt", texts::kOptionRobotsTxt, group);
    for (QCheckBox* box : {split_, sort_, ascii_, robots_txt_}) form->addRow(box);
    return group;
}

QWidget* OptionsDialog::MakeUrlGroup() {
    auto* group = new QGroupBox(Text(texts::kOptionsUrlGroup), this);
    QFormLayout* form = MakeForm(group);
    index_name_ = new QLineEdit(group);
    index_name_->setObjectName(QStringLiteral("edIndex"));
    index_name_->setPlaceholderText(Text(texts::kOptionIndexHint));
    index_name_->setToolTip(Text(texts::kOptionIndexTooltip));
    form->addRow(Text(texts::kOptionIndex), index_name_);
    clean_urls_ = MakeCheck("chCleanUrls", texts::kOptionCleanUrls, group);
    form->addRow(clean_urls_);
    slash_ = MakeCheck("chSlash", texts::kOptionSlash, group);
    // Set in under the box it depends on.
    const int indent = style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                       style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    slash_->setContentsMargins(indent, 0, 0, 0);
    form->addRow(slash_);
    // The signal comes only when the tick changes, so it does not set the starting state;
    // SetOptions does that itself. Disabling the slash box keeps its tick, which is there again
    // when clean URLs is ticked once more.
    connect(clean_urls_, &QCheckBox::toggled, slash_, &QWidget::setEnabled);
    return group;
}

QWidget* OptionsDialog::MakePagesGroup() {
    auto* group = new QGroupBox(Text(texts::kOptionsPagesGroup), this);
    QFormLayout* form = MakeForm(group);
    exclusions_ = new QLineEdit(group);
    exclusions_->setObjectName(QStringLiteral("edExclusions"));
    exclusions_->setToolTip(Text(texts::kOptionExclusionsTooltip));
    form->addRow(Text(texts::kOptionExclusions), exclusions_);
    indexable_ = MakeCheck("chIndexable", texts::kOptionIndexable, group);
    form->addRow(indexable_);
    return group;
}

// Runs on every edit and at the end of SetOptions. A text that ParseLastmodSources rejects shows
// the label and disables OK, while Cancel stays usable. As the layout fixes the dialog to its size
// hint, the dialog grows and shrinks with the label.
void OptionsDialog::CheckLastmod() {
    const bool valid = ParseLastmodSources(lastmod_->currentText().toStdString()).has_value();
    lastmod_error_->setVisible(!valid);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(valid);
}

// Replaces the state of every control, so the dialog can be filled more than once. An unknown
// format added by an earlier call stays in the list and is found again rather than added twice.
void OptionsDialog::SetOptions(const ProfileOptions& options) {
    const QString format = QString::fromStdString(options.format);
    // findData returns -1 when no entry holds the value, and case counts. With the three known
    // formats, "TXT" does not match "txt": it is appended as a fourth entry and selected at index
    // 4 - 1 = 3.
    int format_index = format_->findData(format);
    if (format_index < 0) {
        // A value written by hand or by a later version: shown, and kept unless changed.
        format_->addItem(format, format);
        format_index = format_->count() - 1;
    }
    format_->setCurrentIndex(format_index);
    lastmod_->setCurrentText(QString::fromStdString(options.lastmod));
    split_->setChecked(options.split);
    sort_->setChecked(options.sort);
    ascii_->setChecked(options.ascii);
    robots_txt_->setChecked(options.robots_txt);
    index_name_->setText(QString::fromStdString(options.index_name));
    clean_urls_->setChecked(options.clean_urls);
    slash_->setChecked(options.slash);
    // Set directly because setChecked above emits toggled only on a change: with clean URLs off
    // before and after, the slash box would otherwise keep whatever enabled state it had.
    slash_->setEnabled(options.clean_urls);
    exclusions_->setText(QString::fromStdString(options.exclusions));
    indexable_->setChecked(options.indexable);
    // Needed even though the box's signal is connected: setting the text it already shows emits
    // nothing, and the check would be skipped.
    CheckLastmod();
}

// Reads the controls as they are at the moment and checks nothing; a valid lastmod is ensured only
// by OK being disabled otherwise.
ProfileOptions OptionsDialog::Options() const {
    ProfileOptions options;
    // The item's data, not its label, so a format unknown to the box comes back just as SetOptions
    // received it unless the user picks another.
    options.format = format_->currentData().toString().toStdString();
    options.lastmod = lastmod_->currentText().trimmed().toStdString();
    options.split = split_->isChecked();
    options.sort = sort_->isChecked();
    options.ascii = ascii_->isChecked();
    options.robots_txt = robots_txt_->isChecked();
    options.index_name = index_name_->text().trimmed().toStdString();
    options.clean_urls = clean_urls_->isChecked();
    // A disabled box can still be ticked, so its state alone is not enough. Options loaded with
    // slash on and clean_urls off therefore come back with slash off.
    options.slash = options.clean_urls && slash_->isChecked();
    options.exclusions = exclusions_->text().toStdString();
    options.indexable = indexable_->isChecked();
    return options;
}

}  // namespace velmora
