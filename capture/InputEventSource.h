#pragma once

#include <QPointF>

#include <chrono>

#include <functional>
#include <memory>

namespace qv {

// One raw input event as the platform's global listener delivers it, before the listener's rules
// turn it into an InputEvent. It never carries the characters of a key, only whether it produced
// any.
struct SystemInputEvent {
    enum class Type {
        leftMouseDown,
        leftMouseUp,
        rightMouseDown,
        otherMouseDown,
        mouseMoved,
        leftMouseDragged,
        rightMouseDragged,
        otherMouseDragged,
        keyDown,
        scrollWheel,
    };

    Type type = Type::mouseMoved;
    QPointF location;
    // When the listener saw the event (monotonic clock), before it waited for the main thread.
    std::chrono::steady_clock::time_point time{};
    // Modifier state before the event (EventFlag bits).
    quint64 flags = 0;
    // Mouse presses: the system's click count.
    qint64 clickState = 0;
    // Key presses: the virtual key code, whether the press is an automatic repeat and whether the
    // key produced text.
    quint16 keyCode = 0;
    bool isAutoRepeat = false;
    bool producesText = false;
    // Scroll-wheel events: the vertical delta in points, else in lines (positive is up).
    double scrollPointDeltaY = 0;
    qint64 scrollLineDeltaY = 0;
};

// The platform's listen-only global input listener. It never changes, delays or swallows an event.
class InputEventSource {
public:
    using Sink = std::function<void(const SystemInputEvent&)>;

    virtual ~InputEventSource() = default;
    // Starts listening; events reach the sink on the main thread, in order. False when the system
    // refuses (no display, no record extension).
    virtual bool start(Sink sink) = 0;
    // Stops listening; no event reaches the sink afterwards.
    virtual void stop() = 0;
};

// The desktop's listener (on X11 the RECORD extension), stopped.
std::unique_ptr<InputEventSource> makeSystemInputEventSource();

} // namespace qv
