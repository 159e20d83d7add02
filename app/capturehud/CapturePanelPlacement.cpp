#include "CapturePanelPlacement.h"

#include <QGuiApplication>
#include <QScreen>

namespace qv::CapturePanelPlacement {

QPoint topRight(const QRect& area, QSize frameSize, int top)
{
    // QRect::right() is the last column inside the rectangle.
    return QPoint(area.x() + area.width() - frameSize.width() - rightInset, area.y() + top);
}

std::optional<QRect> mainScreenArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

} // namespace qv::CapturePanelPlacement
