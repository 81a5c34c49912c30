#pragma once

#include <QTranslator>
#include <memory>

namespace velmora {

// Installs Qt's own Russian texts (the standard buttons "ОК" and "Отмена", the edit menus)
// into the running application, to match the window's Russian. Without Debian's Qt
// translations installed, Qt's English texts stay. The translations leave the application
// with the returned object.
std::unique_ptr<QTranslator> InstallQtTranslations();

}  // namespace velmora
