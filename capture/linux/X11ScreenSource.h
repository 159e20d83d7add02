#pragma once

#include "OwnWindowMask.h"
#include "ScreenSource.h"

#include <QByteArray>

#include <memory>
#include <mutex>

namespace qv {

class X11Grabber;

// The screen of an X11 display: monitors from RandR (the whole root window without it), pictures
// through MIT-SHM (XGetImage where shared memory is unavailable, for example on a remote display),
// the pointer drawn from XFixes. Streams run on a thread of their own with a connection of their
// own; single pictures share one connection under a lock.
class X11ScreenSource final : public ScreenSource {
public:
    // Connects to the named display, by default the one DISPLAY names.
    explicit X11ScreenSource(const QByteArray& displayName = {});
    ~X11ScreenSource() override;
    X11ScreenSource(const X11ScreenSource&) = delete;
    X11ScreenSource& operator=(const X11ScreenSource&) = delete;

    std::vector<DisplayInfo> displays() const override;
    std::optional<quint32> mainDisplayID() const override;
    std::optional<QPointF> pointerLocation() const override;
    QImage grab(const QRect& area) override;
    std::unique_ptr<ScreenStream> startStream(const StreamRequest& request, FrameHandler onFrame,
                                              StreamStopHandler onStop) override;

private:
    QByteArray m_displayName;
    mutable std::mutex m_lock;
    std::unique_ptr<X11Grabber> m_grabber;
    // Single pictures come from all over the screen; each paints the own windows over with the
    // last clean one where that covers them.
    OwnWindowMask m_mask;
};

} // namespace qv
