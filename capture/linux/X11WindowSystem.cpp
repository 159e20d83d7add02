#include "X11WindowSystem.h"

#include "Xcb.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <memory>

namespace qv {

const WindowSystem& WindowSystem::system()
{
    return X11WindowSystem::shared();
}

const X11WindowSystem& X11WindowSystem::shared()
{
    static const X11WindowSystem system;
    return system;
}

struct X11WindowSystem::Atoms {
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t clientListStacking = XCB_ATOM_NONE;
    xcb_atom_t supportingWmCheck = XCB_ATOM_NONE;
    xcb_atom_t wmPid = XCB_ATOM_NONE;
    xcb_atom_t wmName = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
    xcb_atom_t gtkFrameExtents = XCB_ATOM_NONE;
    xcb_atom_t gtkApplicationID = XCB_ATOM_NONE;
    xcb_atom_t wmState = XCB_ATOM_NONE;
    xcb_atom_t windowType = XCB_ATOM_NONE;
    xcb_atom_t typeNormal = XCB_ATOM_NONE;
    xcb_atom_t typeDialog = XCB_ATOM_NONE;
    xcb_atom_t typeDesktop = XCB_ATOM_NONE;
    xcb_atom_t typeDock = XCB_ATOM_NONE;
    xcb_atom_t windowOpacity = XCB_ATOM_NONE;
    // The other window types of the desktop standard: docks, toolbars, menus, splash screens and such.
    std::vector<xcb_atom_t> helperTypes;
};

namespace {

using xcb::reply;
using xcb::ReplyPointer;

// One property of a window as 32-bit values (windows, cardinals); empty when absent.
std::vector<quint32> cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                               xcb_atom_t type, quint32 maximum)
{
    const auto answer = reply(connection, xcb_get_property(connection, 0, window, property, type, 0, maximum), xcb_get_property_reply);
    if (!answer || answer->format != 32 || answer->type != type)
        return {};
    const auto* values = static_cast<const quint32*>(xcb_get_property_value(answer.get()));
    return std::vector<quint32>(values, values + xcb_get_property_value_length(answer.get()) / 4);
}

std::optional<QByteArray> bytes(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                xcb_atom_t type)
{
    const auto answer = reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), xcb_get_property_reply);
    if (!answer || answer->format != 8 || answer->type != type)
        return std::nullopt;
    return QByteArray(static_cast<const char*>(xcb_get_property_value(answer.get())),
                      xcb_get_property_value_length(answer.get()));
}

// WM_CLASS: the instance name and then the class name, each ended by a NUL.
QStringList windowClass(xcb_connection_t* connection, xcb_window_t window)
{
    QStringList names;
    if (const auto classes = bytes(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
        for (const QByteArray& name : classes->split('\0').mid(0, 2))
            names.append(QString::fromLocal8Bit(name));
    }
    return names;
}

} // namespace

X11WindowSystem::X11WindowSystem(const QByteArray& displayName)
    : m_atoms(std::make_unique<Atoms>())
{
    const xcb::Connection display = xcb::connect(displayName);
    if (!display.connection)
        return;
    xcb_connection_t* connection = display.connection;
    m_connection = connection;
    m_root = display.screen->root;

    const std::pair<xcb_atom_t*, const char*> names[] = {
        {&m_atoms->activeWindow, "_NET_ACTIVE_WINDOW"},
        {&m_atoms->clientListStacking, "_NET_CLIENT_LIST_STACKING"},
        {&m_atoms->supportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
        {&m_atoms->wmPid, "_NET_WM_PID"},
        {&m_atoms->wmName, "_NET_WM_NAME"},
        {&m_atoms->utf8String, "UTF8_STRING"},
        {&m_atoms->frameExtents, "_NET_FRAME_EXTENTS"},
        {&m_atoms->gtkFrameExtents, "_GTK_FRAME_EXTENTS"},
        {&m_atoms->gtkApplicationID, "_GTK_APPLICATION_ID"},
        {&m_atoms->wmState, "WM_STATE"},
        {&m_atoms->windowType, "_NET_WM_WINDOW_TYPE"},
        {&m_atoms->typeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"},
        {&m_atoms->typeDialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
        {&m_atoms->typeDesktop, "_NET_WM_WINDOW_TYPE_DESKTOP"},
        {&m_atoms->typeDock, "_NET_WM_WINDOW_TYPE_DOCK"},
        {&m_atoms->windowOpacity, "_NET_WM_WINDOW_OPACITY"},
    };
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const auto& [atom, name] : names)
        cookies.push_back(xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name));
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        if (const auto answer = reply(connection, cookies[i], xcb_intern_atom_reply))
            *names[i].first = answer->atom;
    }
    for (const char* type : {"DOCK", "TOOLBAR", "MENU", "UTILITY", "SPLASH", "DROPDOWN_MENU", "POPUP_MENU", "TOOLTIP",
                             "NOTIFICATION", "COMBO", "DND"}) {
        const QByteArray name = QByteArray("_NET_WM_WINDOW_TYPE_") + type;
        if (const auto answer = reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
                                      xcb_intern_atom_reply))
            m_atoms->helperTypes.push_back(answer->atom);
    }
}

X11WindowSystem::~X11WindowSystem()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

std::optional<QRectF> X11WindowSystem::frame(quint32 windowID) const
{
    if (!m_connection || windowID == 0)
        return std::nullopt;
    // Decorations belong to the window, as they appear on screen.
    if (const auto bounds = xcb::windowBounds(m_connection, m_root, windowID, m_atoms->frameExtents))
        return QRectF(*bounds);
    return std::nullopt;
}

std::optional<QRectF> X11WindowSystem::contentArea(quint32 windowID) const
{
    if (!m_connection || windowID == 0)
        return std::nullopt;
    if (const auto bounds = xcb::windowBounds(m_connection, m_root, windowID, m_atoms->gtkFrameExtents, /*grow=*/false))
        return QRectF(*bounds);
    return std::nullopt;
}

std::optional<WindowInfo> X11WindowSystem::info(quint32 windowID) const
{
    const auto bounds = frame(windowID);
    if (!bounds)
        return std::nullopt;
    WindowInfo window;
    window.id = windowID;
    window.frame = *bounds;
    const auto attributes = reply(m_connection, xcb_get_window_attributes(m_connection, windowID), xcb_get_window_attributes_reply);
    window.isOnScreen = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    const auto pid = cardinals(m_connection, windowID, m_atoms->wmPid, XCB_ATOM_CARDINAL, 1);
    window.processID = pid.empty() ? 0 : static_cast<qint32>(pid.front());
    if (const auto name = bytes(m_connection, windowID, m_atoms->wmName, m_atoms->utf8String))
        window.title = QString::fromUtf8(*name);
    else if (const auto legacy = bytes(m_connection, windowID, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
        window.title = QString::fromLatin1(*legacy);
    return window;
}

bool X11WindowSystem::hasWindowManager() const
{
    if (!m_connection)
        return false;
    const auto check = cardinals(m_connection, m_root, m_atoms->supportingWmCheck, XCB_ATOM_WINDOW, 1);
    // The check window names itself; a stale property left by a window manager that quit does not.
    return !check.empty() && cardinals(m_connection, check.front(), m_atoms->supportingWmCheck, XCB_ATOM_WINDOW, 1)
                                 == check;
}

std::optional<quint32> X11WindowSystem::activeWindow() const
{
    if (!hasWindowManager())
        return std::nullopt;
    const auto active = cardinals(m_connection, m_root, m_atoms->activeWindow, XCB_ATOM_WINDOW, 1);
    if (active.empty() || active.front() == 0)
        return std::nullopt;
    return active.front();
}

std::optional<quint32> X11WindowSystem::windowUnderPointer() const
{
    const auto pointer = reply(m_connection, xcb_query_pointer(m_connection, m_root), xcb_query_pointer_reply);
    if (!pointer || pointer->child == XCB_WINDOW_NONE)
        return std::nullopt;
    return clientWindow(pointer->child);
}

bool X11WindowSystem::isDesktopPanel(quint32 windowID) const
{
    if (!m_connection || windowID == 0)
        return false;
    const auto types = cardinals(m_connection, windowID, m_atoms->windowType, XCB_ATOM_ATOM, 16);
    return !types.empty() && (types.front() == m_atoms->typeDock || types.front() == m_atoms->typeDesktop);
}

std::optional<WindowInfo> X11WindowSystem::focusedWindow() const
{
    if (!m_connection)
        return std::nullopt;
    const auto focus = reply(m_connection, xcb_get_input_focus(m_connection), xcb_get_input_focus_reply);
    if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT
        || focus->focus == m_root)
        return std::nullopt;
    // The top-level window that holds the focused one, then the application's window in it.
    xcb_window_t window = focus->focus;
    for (int depth = 0; depth < 16; ++depth) {
        const auto tree = reply(m_connection, xcb_query_tree(m_connection, window), xcb_query_tree_reply);
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return info(clientWindow(window));
        window = tree->parent;
    }
    return std::nullopt;
}

std::optional<WindowInfo> X11WindowSystem::frontmostWindow() const
{
    if (!m_connection)
        return std::nullopt;
    if (const auto active = activeWindow())
        return info(*active);
    if (const auto underPointer = windowUnderPointer())
        return info(*underPointer);
    return std::nullopt;
}

quint32 X11WindowSystem::clientWindow(quint32 topLevel) const
{
    return managedClient(topLevel).value_or(topLevel);
}

std::optional<quint32> X11WindowSystem::managedClient(quint32 topLevel) const
{
    // A window manager reparents each application window into a frame of its own; the
    // application's window is the one that carries WM_STATE.
    std::deque<std::pair<xcb_window_t, int>> pending{{topLevel, 0}};
    while (!pending.empty()) {
        const auto [window, depth] = pending.front();
        pending.pop_front();
        const auto state = reply(m_connection, xcb_get_property(m_connection, 0, window, m_atoms->wmState, XCB_ATOM_ANY, 0, 0), xcb_get_property_reply);
        if (state && state->type != XCB_ATOM_NONE)
            return window;
        if (depth >= 3)
            continue;
        const auto tree = reply(m_connection, xcb_query_tree(m_connection, window), xcb_query_tree_reply);
        if (!tree)
            continue;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            pending.emplace_back(children[i], depth + 1);
    }
    return std::nullopt;
}

std::vector<WindowInfo> X11WindowSystem::windows() const
{
    if (!m_connection)
        return {};
    std::vector<quint32> ids;
    if (hasWindowManager()) {
        ids = cardinals(m_connection, m_root, m_atoms->clientListStacking, XCB_ATOM_WINDOW, 4096);
        std::reverse(ids.begin(), ids.end());
    } else {
        for (const xcb::TopLevelWindow& window : xcb::viewableTopLevels(m_connection, m_root)) {
            if (!window.isOverrideRedirect)
                ids.push_back(clientWindow(window.id));
        }
    }
    std::vector<WindowInfo> result;
    for (const quint32 id : ids) {
        if (auto window = info(id))
            result.push_back(std::move(*window));
    }
    return result;
}

QStringList X11WindowSystem::applicationIDs(quint32 windowID) const
{
    QStringList ids;
    if (!m_connection || windowID == 0)
        return ids;
    if (const auto id = bytes(m_connection, windowID, m_atoms->gtkApplicationID, m_atoms->utf8String); id && !id->isEmpty())
        ids.append(QString::fromUtf8(*id));
    const QStringList names = windowClass(m_connection, windowID);
    for (const qsizetype index : {1, 0}) {
        if (names.size() > index && !names[index].isEmpty())
            ids.append(names[index]);
    }
    return ids;
}

std::vector<WindowDescription> X11WindowSystem::describedWindows() const
{
    std::vector<WindowDescription> described;
    for (WindowInfo& window : windows()) {
        const quint32 windowID = window.id;
        WindowDescription description{.window = std::move(window), .appName = {}, .layer = 0, .alpha = 1};
        if (const QStringList names = windowClass(m_connection, windowID); names.size() >= 2)
            description.appName = names[1];
        // A window without a type is an ordinary one. Types come in order of preference, and a window
        // manager takes the first it knows: a vendor's own type before the standard one is passed over.
        for (const quint32 type : cardinals(m_connection, windowID, m_atoms->windowType, XCB_ATOM_ATOM, 16)) {
            if (type == m_atoms->typeNormal || type == m_atoms->typeDialog) {
                description.layer = 0;
                break;
            }
            if (type == m_atoms->typeDesktop) {
                description.layer = -1;
                break;
            }
            if (std::ranges::find(m_atoms->helperTypes, type) != m_atoms->helperTypes.end()) {
                description.layer = 1;
                break;
            }
        }
        if (const auto opacity = cardinals(m_connection, windowID, m_atoms->windowOpacity, XCB_ATOM_CARDINAL, 1);
            !opacity.empty())
            description.alpha = double(opacity.front()) / double(0xFFFFFFFFu);
        described.push_back(std::move(description));
    }
    return described;
}

std::vector<X11WindowSystem::Surface> X11WindowSystem::surfaces(qint64 processID) const
{
    std::vector<Surface> found;
    if (!m_connection || processID <= 0)
        return found;
    // The windows a window manager holds, then what lies on the root window itself: popups, and
    // windows no window manager holds. Which of them the process shows is asked of all at once.
    std::vector<std::pair<xcb_window_t, bool>> candidates; // and whether it is a popup
    if (hasWindowManager()) {
        for (const quint32 id : cardinals(m_connection, m_root, m_atoms->clientListStacking, XCB_ATOM_WINDOW, 4096))
            candidates.emplace_back(id, false);
    }
    for (const xcb::TopLevelWindow& top : xcb::viewableTopLevels(m_connection, m_root))
        candidates.emplace_back(top.id, top.isOverrideRedirect);
    std::vector<xcb_get_property_cookie_t> pids;
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    for (const auto& [id, isPopup] : candidates) {
        pids.push_back(xcb_get_property(m_connection, 0, id, m_atoms->wmPid, XCB_ATOM_CARDINAL, 0, 1));
        attributes.push_back(xcb_get_window_attributes(m_connection, id));
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto pid = reply(m_connection, pids[i], xcb_get_property_reply);
        const auto shown = reply(m_connection, attributes[i], xcb_get_window_attributes_reply);
        const xcb_window_t id = candidates[i].first;
        if (!pid || pid->format != 32 || pid->type != XCB_ATOM_CARDINAL || xcb_get_property_value_length(pid.get()) != 4
            || *static_cast<const quint32*>(xcb_get_property_value(pid.get())) != quint32(processID) || !shown
            || shown->map_state != XCB_MAP_STATE_VIEWABLE
            || std::ranges::any_of(found, [id](const Surface& surface) { return surface.id == id; }))
            continue;
        const auto bounds = xcb::windowBounds(m_connection, m_root, id, XCB_ATOM_NONE);
        const auto area = contentArea(id);
        if (!bounds || !area)
            continue;
        const auto name = bytes(m_connection, id, m_atoms->wmName, m_atoms->utf8String);
        found.push_back({id, name ? QString::fromUtf8(*name) : QString(), QRectF(*bounds), *area, candidates[i].second});
    }
    return found;
}

std::optional<X11WindowSystem::Hit> X11WindowSystem::windowAt(QPointF point) const
{
    if (!m_connection)
        return std::nullopt;
    std::optional<std::pair<quint32, bool>> found;
    for (const xcb::TopLevelWindow& window : xcb::viewableTopLevels(m_connection, m_root)) {
        if (QRectF(window.bounds).contains(point)) {
            found = std::pair{window.id, window.isOverrideRedirect};
            break;
        }
    }
    if (!found)
        return std::nullopt;
    // Window managers may keep their own frames out of management too; a frame holds a managed
    // client, a popup does not.
    const auto client = managedClient(found->first);
    auto window = info(client.value_or(found->first));
    if (!window)
        return std::nullopt;
    return Hit{std::move(*window), found->second && !client};
}

} // namespace qv
