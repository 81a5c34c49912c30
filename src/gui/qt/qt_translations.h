#pragma once

#include <QTranslator>
#include <memory>

namespace velmora {

// Installs Qt's own Russian texts (standard buttons such as "Отмена", the edit menus) into the
// running application, to match the window's Russian. Its "OK" stays in Latin letters, so the
// window's boxes set their button texts themselves (message_boxes.cpp). Without Debian's Qt
// translations installed, Qt's English texts stay. The translations leave the application
// with the returned object.
std::unique_ptr<QTranslator> InstallQtTranslations();

}  // namespace velmora
