#include "gui/qt/svg_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <stdexcept>

#include "text/text.h"
#include "texts/window.h"

// Resources of a static library are registered by hand; Q_INIT_RESOURCE may not stand inside
// a namespace.
static void RegisterImages() { Q_INIT_RESOURCE(velmora); }

namespace velmora {
namespace {

QPixmap Render(QSvgRenderer& renderer, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

}  // namespace

QIcon SvgIcon(const QString& name, int size) {
    static const bool registered = (RegisterImages(), true);
    (void)registered;
    QSvgRenderer renderer(QStringLiteral(":/velmora/icons/%1.svg").arg(name));
    if (!renderer.isValid()) {
        throw std::runtime_error(FillTemplate(texts::kImageNotFound, {name.toStdString()}));
    }
    QIcon icon;
    icon.addPixmap(Render(renderer, size));
    icon.addPixmap(Render(renderer, size * 2));
    return icon;
}

}  // namespace velmora
