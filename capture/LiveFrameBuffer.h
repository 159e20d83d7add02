#pragma once

#include "CapturedFrame.h"
#include "ScreenSource.h"

#include <QPointF>
#include <QRectF>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qv {

// While a capture runs, keeps one stream per display (at most 15 pictures a second, no pointer,
// the program's own windows painted over) and holds only the newest picture of each: a step's
// screenshot then costs no grab and shows the screen as it was when the user acted. Streams deliver
// on their worker "app.quillora.frames"; one lock guards the table of displays and their pictures.
class LiveFrameBuffer {
public:
    static constexpr int framesPerSecond = 15;

    explicit LiveFrameBuffer(ScreenSource& source = ScreenSource::system());
    ~LiveFrameBuffer();
    LiveFrameBuffer(const LiveFrameBuffer&) = delete;
    LiveFrameBuffer& operator=(const LiveFrameBuffer&) = delete;

    // Starts one stream per display; does nothing when running. Throws ScreenSourceError when there
    // is no display or a stream cannot start; the streams already started are then stopped again.
    void start();
    // Stops every stream and forgets every picture; does nothing when stopped.
    void stop();
    bool isRunning() const { return m_isRunning; }

    // The newest picture of the display under the point; for a point on no display, that of the
    // first display with a picture. None before any picture, after stop(), or when the display
    // under the point has none yet (another display's picture would show the wrong screen).
    std::optional<CapturedFrame> grab(QPointF point) const;

    // The part of the picture inside `rect` (screen points): none when the overlap is not wider
    // and taller than 16 points or cannot be cut. The pixels are the smallest whole-pixel rectangle
    // around the overlap.
    static std::optional<CapturedFrame> cropping(const CapturedFrame& frame, const QRectF& rect);

private:
    struct Display {
        DisplayInfo info;
        std::unique_ptr<ScreenStream> stream;
        std::optional<QImage> latest;
    };

    void receive(quint32 displayID, const QImage& picture);
    void streamStopped(quint32 displayID);
    void stopStreams();

    ScreenSource& m_source;
    mutable std::mutex m_lock;
    std::vector<Display> m_displays; // in the desktop's order
    // Streams that ended by themselves; released outside their own thread.
    std::vector<std::unique_ptr<ScreenStream>> m_ended;
    bool m_isRunning = false; // only start() and stop() touch it
};

} // namespace qv
