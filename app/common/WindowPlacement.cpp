#include "WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace qv::WindowPlacement {

QRect firstPlace(QSize specified, QSize minimum, const QRect& available, const QMargins& frame)
{
    const QRect inside = available.marginsRemoved(frame);
    QRect content(QPoint(), specified.boundedTo(inside.size()).expandedTo(minimum.boundedTo(inside.size())));
    content.moveCenter(inside.center());
    return content;
}

QRect placeFirst(QWidget& window, QSize specified, QSize minimum)
{
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return window.geometry();
    // The window manager's frame, where the platform knows it before the first showing; else room
    // is kept for a title bar.
    window.winId();
    QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    if (frame.isNull())
        frame = QMargins(0, assumedTitleBarHeight, 0, 0);
    const QRect place = firstPlace(specified, minimum, screen->availableGeometry(), frame);
    if (minimum.isValid())
        window.setMinimumSize(minimum.boundedTo(place.size()));
    window.resize(place.size());
    // A top-level window's position is that of its frame.
    window.move(place.topLeft() - QPoint(frame.left(), frame.top()));
    return place;
}

} // namespace qv::WindowPlacement
