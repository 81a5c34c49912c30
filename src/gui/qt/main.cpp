#include <QApplication>
#include <memory>

#include "app/main_fm_design.h"
#include "gui/qt/qt_translations.h"
#include "gui/qt/stop_watcher.h"
#include "gui/qt/svg_icons.h"
#include "gui/qt/t_main_fm.h"
#include "platform/stop_request.h"
#include "settings/profile_layout.h"
#include "settings/qsettings/qsettings_store.h"

int main(int argc, char* argv[]) {
    velmora::platform::InstallStopHandlers();
    QApplication app(argc, argv);
    const auto qt_translations = velmora::InstallQtTranslations();
    QApplication::setOrganizationName(velmora::kOrganizationName);
    QApplication::setApplicationName(velmora::kApplicationName);
    QApplication::setApplicationDisplayName(velmora::kMainFmCaption);
    QApplication::setWindowIcon(velmora::SvgIcon(QStringLiteral("velmora"), 48));
    velmora::TMainFM MainFM(std::make_unique<velmora::QSettingsStore>());
    const velmora::StopWatcher stop_watcher(MainFM);
    MainFM.show();
    return QApplication::exec();
}
