#include <QApplication>
#include <memory>

#include "qt/app_identity.h"
#include "qt/qsettings_store.h"
#include "qt/qt_translations.h"
#include "qt/svg_icons.h"
#include "qt/t_main_fm.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const auto qt_translations = velmora::InstallQtTranslations();
    QApplication::setOrganizationName(velmora::kOrganizationName);
    QApplication::setApplicationName(velmora::kApplicationName);
    QApplication::setApplicationDisplayName(velmora::kApplicationTitle);
    QApplication::setWindowIcon(velmora::SvgIcon(QStringLiteral("velmora"), 48));
    velmora::TMainFM MainFM(std::make_unique<velmora::QSettingsStore>());
    MainFM.show();
    return QApplication::exec();
}
