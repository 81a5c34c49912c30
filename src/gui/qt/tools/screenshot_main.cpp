// Renders the main window with one real run in its log, and its options dialog, into PNG files
// for the README.
// Usage: velmora-screenshot WINDOW.png OPTIONS.png SITE_FOLDER SETTINGS.ini PROFILE SITE_URL
// On an X desktop with a window manager (scripts/screenshot runs it under Xvfb and openbox)
// the pictures hold the windows' frames; elsewhere only what is inside them.

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/main_fm_design.h"
#include "gui/qt/message_boxes.h"
#include "gui/qt/options_dialog.h"
#include "gui/qt/t_main_fm.h"
#include "settings/qsettings/qsettings_store.h"

namespace {

constexpr int kArgumentCount = 7;

// Types into a control as a user would, so the window's own change handling runs.
void Type(QWidget& window, const char* name, const QString& text) {
    auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(name));
    if (edit == nullptr) edit = window.findChild<QComboBox*>(QString::fromLatin1(name))->lineEdit();
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
}

// Shows `window` and waits until the window manager has framed and drawn it.
void ShowFramed(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return;
    if (QGuiApplication::platformName() == QLatin1String("xcb") &&
        !QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 3000)) {
        std::fprintf(stderr, "velmora-screenshot: no window manager framed the window\n");
    }
    // Let the frame and the first paint settle.
    QTest::qWait(300);
}

// The window with its frame, as the screen shows it; only its inside where the screen cannot be
// read back.
QPixmap Picture(QWidget& window) {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        const QRect frame = window.frameGeometry();
        return window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    }
    return window.grab();
}

bool Save(const QPixmap& picture, const QString& file) {
    if (picture.save(file, "PNG")) return true;
    std::fprintf(stderr, "velmora-screenshot: cannot write %s\n", qPrintable(file));
    return false;
}

// Options a site owner might choose, so the picture shows more than the defaults.
velmora::ProfileOptions ShownOptions() {
    velmora::ProfileOptions options;
    options.format = "xml";
    options.lastmod = "page,mtime";
    options.index_name = "index.htm";
    options.clean_urls = true;
    options.robots_txt = true;
    return options;
}

int Render(const QStringList& args) {
    velmora::MessageBoxes::SetDefaultAnswer(QMessageBox::Ok);
    velmora::TMainFM window(std::make_unique<velmora::QSettingsStore>(args.at(4)));
    ShowFramed(window);
    Type(window, "cbPart", args.at(5));
    Type(window, "edPath", args.at(3));
    Type(window, "edSite", args.at(6));
    auto* run = window.findChild<QPushButton*>(QStringLiteral("btRun"));
    run->setFocus();  // as a mouse click leaves it
    run->click();
    QTest::qWait(300);
    if (!Save(Picture(window), args.at(1))) return 1;

    velmora::OptionsDialog options(&window);
    options.SetOptions(ShownOptions());
    ShowFramed(options);
    if (!Save(Picture(options), args.at(2))) return 1;
    options.close();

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
                     "usage: velmora-screenshot WINDOW.png OPTIONS.png SITE_FOLDER SETTINGS.ini "
                     "PROFILE SITE_URL\n");
        return 2;
    }
    try {
        return Render(args);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora-screenshot: %s\n", error.what());
        return 1;
    }
}
