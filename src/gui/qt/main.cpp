#include <QApplication>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/main_fm_design.h"
#include "gui/qt/qt_translations.h"
#include "gui/qt/stop_watcher.h"
#include "gui/qt/svg_icons.h"
#include "gui/qt/t_main_fm.h"
#include "gui/qt/window_command_line.h"
#include "platform/stop_request.h"
#include "settings/profile_layout.h"
#include "settings/qsettings/qsettings_store.h"

int main(int argc, char* argv[]) {
    // Before QApplication, which would need a display even to print the help.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const auto status = velmora::AnswerWithoutWindow(args, std::cout, std::cerr)) {
        return *status;
    }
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
