#pragma once

// The keyboard of the headless desktop for tests: real key events through
// xdotool, and another X client that holds key combinations.
#include "linux/XKeyboard.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

// After the test framework, whose names the X headers' macros would change.
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdlib>

namespace qv {

inline void xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(10000)) << "xdotool " << arguments.join(u' ').toStdString();
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// Another X client, which tries the combinations the program holds.
class OtherClient {
public:
    OtherClient()
        : m_display(XOpenDisplay(nullptr))
    {
    }
    ~OtherClient()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;
    bool isConnected() const { return m_display != nullptr; }

    // Whether the server lets this client grab the key with the modifiers
    // (EventFlag bits) and the lock-key bits; the grab is kept.
    bool grab(KeySym key, quint64 modifiers, unsigned locks = 0)
    {
        const std::optional<unsigned> state = XKeyboard(m_display).state(modifiers);
        if (!state)
            return false;
        xcb_connection_t* connection = XGetXCBConnection(m_display);
        xcb_generic_error_t* error = xcb_request_check(connection,
            xcb_grab_key_checked(connection, 1, xcb_window_t(DefaultRootWindow(m_display)), uint16_t(*state | locks),
                XKeysymToKeycode(m_display, key), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }
    unsigned lockState() const { return XKeyboard(m_display).lockState(); }

private:
    Display* m_display;
};

} // namespace qv
