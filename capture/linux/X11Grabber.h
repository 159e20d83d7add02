#pragma once

#include "OwnWindowMask.h"
#include "ScreenSource.h"

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <optional>
#include <vector>

struct xcb_connection_t;

namespace qv {

// One connection to an X11 display that takes pictures of its root window. Pictures go through a
// MIT-SHM segment of the connection's own when the server shares memory with this process, else
// through GetImage. Use from one thread at a time.
class X11Grabber {
public:
    explicit X11Grabber(const QByteArray& displayName);
    ~X11Grabber();
    X11Grabber(const X11Grabber&) = delete;
    X11Grabber& operator=(const X11Grabber&) = delete;

    bool isConnected() const;

    // The monitors, primary flag included; the whole root window when RandR has none.
    struct Monitor {
        DisplayInfo display;
        bool isPrimary = false;
    };
    std::vector<Monitor> monitors() const;
    std::optional<QPointF> pointer() const;

    // The root window's pixels in `area` (the parts off the root window black), the program's own
    // windows painted over through `mask`, the pointer drawn in when asked. Null on failure.
    QImage grab(const QRect& area, OwnWindowMask& mask, bool withPointer);
    // A window's present bounds in screen pixels, its window manager's frame included; none when it
    // is gone or, when asked, not shown.
    std::optional<QRect> windowFrame(quint32 windowID, bool onlyWhenShown) const;

private:
    QImage grabOnRoot(const QRect& area);
    bool attachSharedMemory(std::size_t bytes);
    void detachSharedMemory();
    std::vector<QRect> ownWindowRects() const;
    void drawPointer(QImage& picture, const QRect& area) const;

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_frameExtents = 0;
    QRect m_rootBounds;
    bool m_canShare = false;
    bool m_hasCursorImages = false;
    bool m_hasMonitors = false;
    // Pixels come as 32-bit little-endian 0x00RRGGBB, which is QImage::Format_RGB32.
    bool m_pixelsMatchQImage = false;
    quint32 m_shmSegment = 0;
    void* m_shmAddress = nullptr;
    std::size_t m_shmBytes = 0;
};

} // namespace qv
