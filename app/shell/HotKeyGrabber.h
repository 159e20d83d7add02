#pragma once

#include <QtGlobal>

#include <functional>

namespace qv {

// The desktop's side of the global hot keys: a listener for presses of grabbed key combinations, and
// the grabs themselves, each under an id of the caller's. The X11 form grabs on the root window;
// tests use a fake. Main thread only.
class HotKeyGrabber {
public:
    virtual ~HotKeyGrabber() = default;

    // Starts delivering presses of grabbed combinations to `pressed`, with the combination's id;
    // false when the desktop's keyboard cannot be reached.
    virtual bool listen(std::function<void(quint32 id)> pressed) = 0;
    // Stops delivering presses.
    virtual void stopListening() = 0;
    // Grabs the key (a virtual key code) with exactly these modifiers (EventFlag bits) system-wide;
    // false when the desktop refuses it (another program holds it, this keyboard has no such key or
    // modifier, or another id has it). Nothing stays grabbed after a refusal.
    virtual bool grab(quint32 id, quint16 keyCode, quint64 modifiers) = 0;
    virtual void release(quint32 id) = 0;
};

} // namespace qv
