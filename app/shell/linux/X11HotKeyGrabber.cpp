#include "X11HotKeyGrabber.h"

#include "linux/KeyRepeatDetector.h"
#include "linux/XKeyboard.h"

#include <QSocketNotifier>

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace qv {

namespace {

// Every combination of the bits of `mask`, none of them included.
std::vector<unsigned> subsets(unsigned mask)
{
    std::vector<unsigned> all;
    for (unsigned subset = mask;; subset = (subset - 1) & mask) {
        all.push_back(subset);
        if (subset == 0)
            return all;
    }
}

} // namespace

X11HotKeyGrabber::X11HotKeyGrabber() = default;

X11HotKeyGrabber::~X11HotKeyGrabber()
{
    stopListening();
}

bool X11HotKeyGrabber::listen(std::function<void(quint32 id)> pressed)
{
    if (!m_display) {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return false;
        // Events are read through XCB, where a refused grab is answered to its own request.
        XSetEventQueueOwner(m_display, XCBOwnsEventQueue);
        // A held key then repeats as presses only, which the repeat detector drops.
        XkbSetDetectableAutoRepeat(m_display, True, nullptr);
        m_keyboard = std::make_unique<XKeyboard>(m_display);
        m_repeats = std::make_unique<KeyRepeatDetector>();
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(XGetXCBConnection(m_display)),
                                         QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &X11HotKeyGrabber::readEvents);
    }
    m_pressed = std::move(pressed);
    return true;
}

void X11HotKeyGrabber::stopListening()
{
    m_pressed = nullptr;
    if (m_notifier) {
        // The handler of a press may stop the listening while the notifier reports.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    m_grabbed.clear();
    m_repeats.reset();
    m_keyboard.reset();
    if (m_display) {
        // Closing the connection lets go of its grabs.
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
}

bool X11HotKeyGrabber::grab(quint32 id, quint16 keyCode, quint64 modifiers)
{
    if (!m_display)
        return false;
    const std::optional<unsigned> keycode = m_keyboard->xKeycode(keyCode);
    const std::optional<unsigned> state = m_keyboard->state(modifiers);
    if (!keycode || !state)
        return false;
    const Combination combination{*keycode, *state};
    for (const auto& [otherID, other] : m_grabbed) {
        // A second grab of ours would replace the first, and letting go of one would free both.
        if (otherID != id && other.keycode == combination.keycode && other.state == combination.state)
            return false;
    }
    if (m_grabbed.contains(id))
        release(id);

    xcb_connection_t* connection = XGetXCBConnection(m_display);
    const auto root = static_cast<xcb_window_t>(DefaultRootWindow(m_display));
    std::vector<xcb_void_cookie_t> requests;
    for (const unsigned locks : subsets(m_keyboard->lockState()))
        requests.push_back(xcb_grab_key_checked(connection, 0, root, uint16_t(combination.state | locks),
                                                xcb_keycode_t(combination.keycode), XCB_GRAB_MODE_ASYNC,
                                                XCB_GRAB_MODE_ASYNC));
    bool refused = false;
    for (const xcb_void_cookie_t request : requests) {
        // BadAccess: another client holds this combination.
        if (xcb_generic_error_t* error = xcb_request_check(connection, request)) {
            refused = true;
            std::free(error);
        }
    }
    // Waiting for the answers may have read events that the socket will not announce again.
    QMetaObject::invokeMethod(this, &X11HotKeyGrabber::readEvents, Qt::QueuedConnection);
    if (refused) {
        ungrab(combination, m_keyboard->lockState());
        return false;
    }
    m_grabbed[id] = combination;
    return true;
}

void X11HotKeyGrabber::release(quint32 id)
{
    const auto grabbed = m_grabbed.find(id);
    if (grabbed == m_grabbed.end() || !m_display)
        return;
    ungrab(grabbed->second, m_keyboard->lockState());
    m_grabbed.erase(grabbed);
}

void X11HotKeyGrabber::ungrab(const Combination& combination, unsigned lockStates)
{
    xcb_connection_t* connection = XGetXCBConnection(m_display);
    const auto root = static_cast<xcb_window_t>(DefaultRootWindow(m_display));
    // Only this client's own grabs go; one another client holds stays.
    for (const unsigned locks : subsets(lockStates))
        xcb_ungrab_key(connection, xcb_keycode_t(combination.keycode), root, uint16_t(combination.state | locks));
    xcb_flush(connection);
}

void X11HotKeyGrabber::readEvents()
{
    if (!m_display)
        return;
    xcb_connection_t* connection = XGetXCBConnection(m_display);
    std::vector<quint32> pressed;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS) {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
            if (!m_repeats->press(key->detail, key->time)) {
                // The pointer buttons and the lock keys are no part of the combination.
                const unsigned state = key->state & 0xff & ~m_keyboard->lockState();
                for (const auto& [id, combination] : m_grabbed) {
                    if (combination.keycode == key->detail && combination.state == state)
                        pressed.push_back(id);
                }
            }
        } else if (type == XCB_KEY_RELEASE) {
            const auto* key = reinterpret_cast<const xcb_key_release_event_t*>(event);
            m_repeats->release(key->detail, key->time);
        }
        std::free(event);
    }
    if (xcb_connection_has_error(connection))
        m_notifier->setEnabled(false); // the display is gone; nothing more will come
    // The handler may stop the listening: it is called after the reading, from a copy.
    const std::function<void(quint32)> handler = m_pressed;
    for (const quint32 id : pressed) {
        if (handler)
            handler(id);
    }
}

} // namespace qv
