#pragma once

#include "shell/HotKeyGrabber.h"

#include <QObject>

#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;
using Display = struct _XDisplay;

namespace qv {

class KeyRepeatDetector;
class XKeyboard;

// Hot keys on X11: passive key grabs on the root window, on a connection of their own, for the
// combination with every state of Caps Lock, Num Lock and Scroll Lock (a lock key's state must not
// stop a hot key). The server refuses a grab another client holds (BadAccess); nothing of a refused
// combination stays grabbed. A held key's automatic repeats are not presses.
class X11HotKeyGrabber : public QObject, public HotKeyGrabber {
public:
    X11HotKeyGrabber();
    ~X11HotKeyGrabber() override;

    bool listen(std::function<void(quint32 id)> pressed) override;
    void stopListening() override;
    bool grab(quint32 id, quint16 keyCode, quint64 modifiers) override;
    void release(quint32 id) override;

private:
    struct Combination {
        unsigned keycode = 0;
        unsigned state = 0; // without the lock keys
    };

    void readEvents();
    void ungrab(const Combination& combination, unsigned lockStates);

    Display* m_display = nullptr;
    std::unique_ptr<XKeyboard> m_keyboard;
    QSocketNotifier* m_notifier = nullptr; // a child; it may be let go while it reports
    std::unique_ptr<KeyRepeatDetector> m_repeats;
    std::function<void(quint32)> m_pressed;
    std::map<quint32, Combination> m_grabbed;
};

} // namespace qv
