#include "X11PanelState.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

namespace qv::X11PanelState {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return found;
}

// The window manager's way of changing the state of a mapped window (EWMH _NET_WM_STATE).
void addStates(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, xcb_atom_t wmState,
               xcb_atom_t first, xcb_atom_t second)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = wmState;
    event.data.data32[0] = 1; // add
    event.data.data32[1] = first;
    event.data.data32[2] = second;
    event.data.data32[3] = 1; // asked by an application
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

xcb_connection_t* programConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

void showOnEveryWorkspace(QWidget& window)
{
    xcb_connection_t* connection = programConnection();
    if (!connection || !window.isVisible())
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return;
    const xcb_window_t id = xcb_window_t(window.winId());
    const xcb_atom_t wmState = atom(connection, "_NET_WM_STATE");
    addStates(connection, screen->root, id, wmState, atom(connection, "_NET_WM_STATE_STICKY"),
              atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"));
    addStates(connection, screen->root, id, wmState, atom(connection, "_NET_WM_STATE_SKIP_PAGER"), XCB_ATOM_NONE);
    xcb_flush(connection);
}

void hideNow(QWidget& window)
{
    window.hide();
    // The server answers a request only after it has carried out the ones before it, the unmap too.
    if (xcb_connection_t* connection = programConnection())
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace qv::X11PanelState
