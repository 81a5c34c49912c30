/*
 * Starts the windowed program: stop handling, translations and the program's identity are set up
 * first, then the form is shown and Qt's event loop runs until the program quits.
 */
#include <QApplication>
#include <memory>

#include "app/main_fm_design.h"
#include "core/platform.h"
#include "qt/app_identity.h"
#include "qt/qsettings_store.h"
#include "qt/qt_translations.h"
#include "qt/stop_watcher.h"
#include "qt/svg_icons.h"
#include "qt/t_main_fm.h"

int main(int argc, char* argv[]) {
    velmora::platform::InstallStopHandlers();
    QApplication app(argc, argv);
    const auto qt_translations = velmora::InstallQtTranslations();
    // Set before the settings store is created below, since QSettings files under these names.
    QApplication::setOrganizationName(velmora::kOrganizationName);
    QApplication::setApplicationName(velmora::kApplicationName);
    QApplication::setApplicationDisplayName(velmora::kMainFmCaption);
    QApplication::setWindowIcon(velmora::SvgIcon(QStringLiteral("velmora"), 48));
    velmora::TMainFM MainFM(std::make_unique<velmora::QSettingsStore>());
    // Declared after MainFM, so it is destroyed before the form it was given.
    const velmora::StopWatcher stop_watcher(MainFM);
    MainFM.show();
    return QApplication::exec();
}
