#include "X11WindowActivation.h"

#include "ProgramConnection.h"
#include "linux/X11WindowSystem.h"
#include "linux/Xcb.h"

#include <cstdlib>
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

void giveKeyboard(quint32 windowID)
{
    if (xcb_connection_t* connection = programConnection()) {
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, windowID, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
    activate(windowID);
}

std::optional<quint32> keyboardWindow()
{
    xcb_connection_t* connection = programConnection();
    if (!connection)
        return std::nullopt;
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_NONE);
    std::free(reply);
    // PointerRoot (1) and None (0) name no window, nor does a window manager's frame, which keeps
    // the keyboard a moment after its window closed.
    for (const WindowInfo& window : X11WindowSystem::shared().windows()) {
        if (window.id == focus)
            return window.id;
    }
    return std::nullopt;
}

} // namespace qv::X11WindowActivation
