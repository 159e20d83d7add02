#pragma once

#include "CaptureTarget.h"
#include "CaptureWindowSelection.h"

#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qv {

class ScreenSource;
class ScreenVideoRecorder;
class WindowSystem;

// The movie of a running capture, as the capture coordinator drives it: paused and resumed with
// the capture, finished once at its end.
class CaptureRecorder {
public:
    // The movie's duration in seconds, when there is a movie, and the description of what failed:
    // a movie that could not be finished has no duration; one whose writing failed midway keeps
    // what was written before, with its duration and the failure.
    struct Outcome {
        std::optional<double> duration;
        QString errorDescription;
    };
    using Finished = std::function<void(const Outcome& outcome)>;
    // What a movie records.
    struct Request {
        CaptureTarget target = CaptureTarget::fullScreen;
        std::optional<CaptureWindowSelection> selectedWindow;
        std::optional<QRectF> region; // screen points, for a region target
    };
    // The recorder, recording, or (none) the description of the reason it could not start.
    using Started = std::function<void(std::shared_ptr<CaptureRecorder> recorder, const QString& errorDescription)>;

    virtual ~CaptureRecorder() = default;

    virtual void pause() = 0;
    virtual void resume() = 0;
    // `failed` runs once, on the main thread, with the reason, when the movie can no longer be
    // written while it records (a full disk, say), unless `context` is gone by then.
    virtual void whenWritingFails(QObject* context, std::function<void(const QString& reason)> failed) = 0;
    // Closes the movie; `done` runs once, on the main thread, unless `context` (an object of the main
    // thread) is gone by then.
    virtual void finish(QObject* context, Finished done) = 0;

    // A screen recorder that records already. Closing a movie can take a moment, so it is done on a
    // worker thread, never on the caller's.
    static std::unique_ptr<CaptureRecorder> screen(std::unique_ptr<ScreenVideoRecorder> recorder);
    // Starts recording the screen into a new movie at `path` on a worker thread; `done` runs once,
    // on the main thread, unless `context` (an object of the main thread) is gone by then, and a
    // recorder nobody takes is closed and its movie removed.
    static void startScreen(QString path, Request request, ScreenSource& source, const WindowSystem& windows,
                            QObject* context, Started done);
};

} // namespace qv
