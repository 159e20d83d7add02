#pragma once

#include "SessionStore.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace qv {

// Writes the pictures of a capture's steps: PNG-encoded and stored through the session store, away
// from the thread that asks, so that a slow disk never holds up the windows, each with its small
// picture for lists (ScreenshotThumbnails) once the step has its outcome. The outcome comes back
// on the application's main thread.
class ScreenshotWriter {
public:
    struct Request {
        QImage image;
        QUuid sessionID;
        int ordinal = 0; // a new file named after the ordinal ("step-0007.png") ...
        std::optional<QString> replacing{}; // ... or this existing file, overwritten
    };
    // The name of the file written, or, when the picture could not be encoded or written, the
    // error's description.
    struct Outcome {
        std::optional<QString> fileName;
        QString errorDescription;
    };
    using Done = std::function<void(const Outcome& outcome)>;

    virtual ~ScreenshotWriter() = default;

    // `done` runs once, on the main thread, unless `context` (an object of the main thread) is gone
    // by then.
    virtual void write(Request request, QObject* context, Done done) = 0;

    // The work itself, on the calling thread.
    static Outcome writeNow(const SessionStore& store, const Request& request);

    // Writes on a worker thread of its own, one picture after the other.
    static std::unique_ptr<ScreenshotWriter> background(SessionStore store);
};

} // namespace qv
