#include "X11WindowActivation.h"

#include "linux/Xcb.h"

#include <cstring>

namespace qv::X11WindowActivation {

void activate(quint32 windowID)
{
    const xcb::Connection display = xcb::connect({});
    if (!display.connection)
        return;
    xcb_connection_t* connection = display.connection;
    constexpr char name[] = "_NET_ACTIVE_WINDOW";
    const auto atom = xcb::reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), xcb_intern_atom_reply);
    if (atom) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = windowID;
        message.type = atom->atom;
        message.data.data32[0] = 2; // from a pager: window managers honour it
                                    // without focus-stealing checks
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, display.screen->root,
            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
            reinterpret_cast<const char*>(&message));
        // Without a window manager nobody answers the message: raise the window
        // itself.
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection, windowID, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(connection);
    }
    xcb_disconnect(connection);
}

} // namespace qv::X11WindowActivation
