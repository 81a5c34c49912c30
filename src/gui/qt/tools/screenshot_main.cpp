// Renders the main window with one real run in its log into a PNG file, for the README.
// Usage: velmora-screenshot OUTPUT.png SITE_FOLDER SETTINGS.ini PROFILE SITE_URL
// Meant for QT_QPA_PLATFORM=offscreen; scripts/screenshot prepares the folder and runs it.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/main_fm_design.h"
#include "gui/qt/message_boxes.h"
#include "gui/qt/t_main_fm.h"
#include "settings/qsettings/qsettings_store.h"

namespace {

constexpr int kArgumentCount = 6;

// Types into a control as a user would, so the window's own change handling runs.
void Type(QWidget& window, const char* name, const QString& text) {
    auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(name));
    if (edit == nullptr) edit = window.findChild<QComboBox*>(QString::fromLatin1(name))->lineEdit();
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
}

int Render(const QStringList& args) {
    velmora::MessageBoxes::SetDefaultAnswer(QMessageBox::Ok);
    velmora::TMainFM window(std::make_unique<velmora::QSettingsStore>(args.at(3)));
    window.show();
    Type(window, "cbPart", args.at(4));
    Type(window, "edPath", args.at(2));
    Type(window, "edSite", args.at(5));
    auto* run = window.findChild<QPushButton*>(QStringLiteral("btRun"));
    run->setFocus();  // as a mouse click leaves it
    run->click();
    QCoreApplication::processEvents();
    if (!window.grab().save(args.at(1), "PNG")) {
        std::fprintf(stderr, "velmora-screenshot: cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    for (const auto& box : velmora::MessageBoxes::TakeAnswered()) {
        std::fprintf(stderr, "velmora-screenshot: the window reported: %s\n", qPrintable(box.text));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(velmora::kMainFmCaption);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != kArgumentCount) {
        std::fprintf(stderr,
                     "usage: velmora-screenshot OUTPUT.png SITE_FOLDER SETTINGS.ini PROFILE "
                     "SITE_URL\n");
        return 2;
    }
    try {
        return Render(args);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora-screenshot: %s\n", error.what());
        return 1;
    }
}
