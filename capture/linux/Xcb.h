#pragma once

#include <xcb/xcb.h>

#include <QByteArray>

#include <cstdlib>
#include <memory>

namespace qv::xcb {

template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// The reply to one request; an error reply is dropped rather than left in the event queue.
template <class Cookie, class Reply>
ReplyPointer<Reply> reply(xcb_connection_t* connection, Cookie cookie,
                          Reply* (*receive)(xcb_connection_t*, Cookie, xcb_generic_error_t**))
{
    xcb_generic_error_t* error = nullptr;
    Reply* answer = receive(connection, cookie, &error);
    std::free(error);
    return ReplyPointer<Reply>(answer, &std::free);
}

// A connection to the named display (the one DISPLAY names when empty) and its screen; both null
// when the display cannot be reached.
struct Connection {
    xcb_connection_t* connection = nullptr;
    const xcb_screen_t* screen = nullptr;
};

inline Connection connect(const QByteArray& displayName)
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return {};
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return {};
    }
    return {connection, screens.data};
}

} // namespace qv::xcb
