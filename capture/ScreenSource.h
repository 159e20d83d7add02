#pragma once

#include "Error.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

// One display (monitor) of the desktop.
struct DisplayInfo {
    quint32 id = 0;
    QRectF frame;           // screen points (virtual desktop, origin top left, y down)
    double scaleFactor = 1; // pixels per point

    // The minimum edges belong to a display, the maximum edges to its neighbour.
    bool contains(QPointF point) const
    {
        return point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top()
               && point.y() < frame.bottom();
    }

    bool operator==(const DisplayInfo&) const = default;
};

// The first of the displays that holds the point, or null.
const DisplayInfo* displayContaining(QPointF point, const std::vector<DisplayInfo>& displays);
// The display with that id, or null.
const DisplayInfo* displayWithID(quint32 id, const std::vector<DisplayInfo>& displays);

// The screen pixels of a rectangle in points on a display of that scale: the origin rounded down,
// the sizes truncated (at least one pixel).
QRect screenPixels(const QRectF& points, double scale);

// A running stream of screen pictures; stops when destroyed.
class ScreenStream {
public:
    virtual ~ScreenStream() = default;
    // Stops delivering and waits until no handler runs any more. Idempotent.
    virtual void stop() = 0;
};

// What a stream captures and how often.
struct StreamRequest {
    // Screen pixels to capture; when `window` is set, the area follows that window's present bounds
    // (keeping this size, so that every picture of the stream has the same size).
    QRect area;
    std::optional<quint32> window;
    int framesPerSecond = 15;
    bool showsPointer = false;
    // Name of the stream's own worker thread, on which every handler runs.
    QString workerName;
};

// A picture of a stream with its presentation time on a monotonic clock.
using FrameHandler = std::function<void(const QImage& picture, std::chrono::nanoseconds presentationTime)>;
// Called once when a stream ends by itself, with the reason.
using StreamStopHandler = std::function<void(const QString& reason)>;

// Thrown when the screen cannot be read at all (no display, the stream could not start). Its text
// is the platform's, in English, as the system's own errors are.
class ScreenSourceError : public Error {
public:
    explicit ScreenSourceError(QString message) : m_message(std::move(message)) {}
    QString errorDescription() const override { return m_message; }

private:
    QString m_message;
};

// The screen as the capture devices see it: the displays, the pointer, single pictures and
// streams. Pictures are opaque QImage::Format_RGB32 at the displays' pixel resolution, with the
// program's own windows (OwnWindows) painted over and, unless a stream asks for it, no pointer.
class ScreenSource {
public:
    virtual ~ScreenSource() = default;

    // The displays in the desktop's order; empty without a screen.
    virtual std::vector<DisplayInfo> displays() const = 0;
    // The main display: the primary monitor, else the first.
    virtual std::optional<quint32> mainDisplayID() const = 0;
    virtual std::optional<QPointF> pointerLocation() const = 0;
    // One picture of the given screen pixels, which must lie on the screen; null on failure.
    virtual QImage grab(const QRect& area) = 0;
    // Starts a stream; throws ScreenSourceError when it cannot start. Handlers run on the stream's
    // worker thread until stop() returns.
    virtual std::unique_ptr<ScreenStream> startStream(const StreamRequest& request, FrameHandler onFrame,
                                                      StreamStopHandler onStop) = 0;

    // The desktop's screen (X11); without a display every answer is empty and streams fail.
    static ScreenSource& system();
    // The desktop's screen through a connection of its own: the shared memory its pictures lie in
    // and the pixels its mask remembers go with it, rather than stay with system() for good.
    static std::unique_ptr<ScreenSource> open();
};

} // namespace qv
