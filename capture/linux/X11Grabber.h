#pragma once

#include "OwnWindowMask.h"
#include "ScreenSource.h"

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <memory>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace qv {

class ShmPicturePool;

// One connection to an X11 display that takes pictures of its root window. Pictures lie in MIT-SHM
// segments of the connection's own, not copied out of them, when the server shares memory with this
// process, else they come through GetImage. Use from one thread at a time; the pictures go anywhere.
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
    // Readies the shared memory for a series of pictures of `area`, so that its first pictures come
    // as fast as the others.
    void prepare(const QRect& area);
    // A window's present bounds in screen pixels, its window manager's frame included; none when it
    // is gone.
    std::optional<QRect> windowFrame(quint32 windowID) const;

private:
    QImage grabOnRoot(const QRect& area);
    // The top-level windows, topmost first, the own ones marked; none while the program shows none.
    std::vector<OwnWindowMask::StackedWindow> stackedWindows() const;
    // The pointer's picture where it lies in `area`, if it does.
    std::optional<OwnWindowMask::Overlay> pointerOverlay(const QRect& area) const;

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_frameExtents = 0;
    QRect m_rootBounds;
    bool m_hasCursorImages = false;
    bool m_hasMonitors = false;
    // Pixels come as 32-bit little-endian 0x00RRGGBB, which is QImage::Format_RGB32.
    bool m_pixelsMatchQImage = false;
    std::unique_ptr<ShmPicturePool> m_pictures; // while the server offers MIT-SHM
};

} // namespace qv
