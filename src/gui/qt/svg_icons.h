#pragma once

#include <QIcon>
#include <QString>

namespace velmora {

// The program's own images, drawn from the SVG files in icons/.
// `name` is the file's base name ("run", "stop", "save", "delete", "velmora"); the icon holds
// the image at `size` pixels square and at twice that for dense screens. Throws
// std::runtime_error when the image is missing from the program.
QIcon SvgIcon(const QString& name, int size);

}  // namespace velmora
