#pragma once

#include <QFuture>
#include <QUuid>

#include <optional>

namespace qv {

// What the shell asks of the capture engine when the application quits and when it tells which
// sessions are in use; the capture road connects it to the capture coordinator.
class CaptureControl {
public:
    virtual ~CaptureControl() = default;
    virtual bool isIdle() const = 0;
    // The session under capture, when there is one.
    virtual std::optional<QUuid> sessionID() const = 0;
    // Finishes the running capture and saves its session, without the editor and the background
    // work that follow a capture finished by the user; the future completes when that is done.
    virtual QFuture<void> finish() = 0;
};

} // namespace qv
