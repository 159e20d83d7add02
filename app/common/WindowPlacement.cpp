#include "WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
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

namespace {

// Waits on the window's first exposure, then zooms it on the next turn of the event loop.
class ZoomOnceShown final : public QObject {
public:
    ZoomOnceShown(QWidget& window, QWindow& handle) : QObject(&handle), m_window(&window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, watched, [window = m_window] {
                if (window && window->isVisible() && !window->isMaximized())
                    window->showMaximized();
            });
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

void zoomOnceShown(QWidget& window)
{
    QWindow* const handle = window.windowHandle();
    if (handle && !handle->isExposed())
        handle->installEventFilter(new ZoomOnceShown(window, *handle));
    else
        window.showMaximized();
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
