#pragma once

#include "DragTracker.h"
#include "InputEvent.h"
#include "InputEventSource.h"

#include <functional>
#include <memory>

namespace qv {

// Watches the whole desktop's input during one capture and hands each event, turned into at most
// one InputEvent, straight to its handler on the main thread. Only watching: applications get
// their input untouched, and what a key typed stays unknown (a guide must never hold a password).
class EventTapMonitor {
public:
    using Handler = std::function<void(const InputEvent&)>;
    using SecureInputProbe = std::function<bool()>;

    // A stopped monitor on the system's listener and secure-input state.
    EventTapMonitor(bool observesMovement, Handler handler);
    // A stopped monitor on the given listener and secure-input state (tests).
    EventTapMonitor(bool observesMovement, Handler handler, std::unique_ptr<InputEventSource> source,
                    SecureInputProbe isSecureInputOn);
    ~EventTapMonitor();
    EventTapMonitor(const EventTapMonitor&) = delete;
    EventTapMonitor& operator=(const EventTapMonitor&) = delete;

    // True when the listener runs (also when it already ran); false when the system refused it.
    bool start();
    // Stops the listener; no effect when not running. The drag tracker is kept.
    void stop();
    bool isRunning() const { return m_isRunning; }
    bool observesMovement() const { return m_observesMovement; }
    const DragTracker& dragTracker() const { return m_dragTracker; }

    // Keys whose press is a shortcut even without a modifier: Return, Tab, Escape, keypad Enter,
    // Home, End, Page Up, Page Down, the arrows and F1 to F20.
    static bool isCommandKey(quint16 keyCode);

private:
    void receive(const SystemInputEvent& event);
    void receiveKeyDown(const SystemInputEvent& event);

    const bool m_observesMovement;
    const Handler m_handler;
    std::unique_ptr<InputEventSource> m_source;
    SecureInputProbe m_isSecureInputOn;
    DragTracker m_dragTracker;
    bool m_isRunning = false;
};

} // namespace qv
