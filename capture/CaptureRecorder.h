#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qv {

class ScreenVideoRecorder;

// The movie of a running capture, as the capture coordinator drives it: paused and resumed with
// the capture, finished once at its end.
class CaptureRecorder {
public:
    // The movie's duration in seconds, or, when it could not be finished, the error's description.
    struct Outcome {
        std::optional<double> duration;
        QString errorDescription;
    };
    using Finished = std::function<void(const Outcome& outcome)>;

    virtual ~CaptureRecorder() = default;

    virtual void pause() = 0;
    virtual void resume() = 0;
    // Closes the movie; `done` runs once, on the main thread, unless `context` (an object of the main
    // thread) is gone by then.
    virtual void finish(QObject* context, Finished done) = 0;

    // A screen recorder that records already. Closing a movie can take a moment, so it is done on a
    // worker thread, never on the caller's.
    static std::unique_ptr<CaptureRecorder> screen(std::unique_ptr<ScreenVideoRecorder> recorder);
};

} // namespace qv
