#include "X11PanelState.h"

#include "ProgramConnection.h"
#include "linux/X11WindowSystem.h"
#include "X11WindowActivation.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <vector>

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

// The window the user works in: the topmost one on screen that belongs to another program and is
// neither a panel nor the desktop.
std::optional<quint32> workWindow()
{
    const qint64 own = QCoreApplication::applicationPid();
    for (const WindowDescription& described : X11WindowSystem::shared().describedWindows()) {
        const WindowInfo& window = described.window;
        if (window.isOnScreen && described.layer == 0 && window.processID > 0 && window.processID != own)
            return window.id;
    }
    return std::nullopt;
}

// Watches the X events of the program for the focus arriving in one of the panels.
class FocusReturner final : public QAbstractNativeEventFilter {
public:
    static FocusReturner& shared()
    {
        static auto* returner = [] {
            auto* created = new FocusReturner;
            QCoreApplication::instance()->installNativeEventFilter(created);
            return created;
        }();
        return *returner;
    }

    void add(QWidget& window)
    {
        std::erase_if(m_panels, [](const QPointer<QWidget>& panel) { return panel.isNull(); });
        for (const QPointer<QWidget>& panel : m_panels) {
            if (panel == &window)
                return;
        }
        m_panels.emplace_back(&window);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_FOCUS_IN)
            return false;
        const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
        // The pointer's own kind of focus is not the keyboard's.
        if (focus->detail == XCB_NOTIFY_DETAIL_POINTER || !isPanel(focus->event))
            return false;
        // Once Qt has handled the event: the answer must come after it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                if (const auto window = workWindow())
                    X11WindowActivation::giveKeyboard(*window);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    bool isPanel(xcb_window_t id) const
    {
        for (const QPointer<QWidget>& panel : m_panels) {
            if (panel && panel->isVisible() && xcb_window_t(panel->winId()) == id)
                return true;
        }
        return false;
    }

    std::vector<QPointer<QWidget>> m_panels;
};

} // namespace

void keepFocusAway(QWidget& window)
{
    if (programConnection())
        FocusReturner::shared().add(window);
}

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
