#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <QRect>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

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

// The root window's children, the top-level windows (window manager frames, popups), the topmost
// first; the server lists them bottom to top.
inline std::vector<xcb_window_t> rootChildrenTopDown(xcb_connection_t* connection, xcb_window_t root)
{
    const auto tree = reply(connection, xcb_query_tree(connection, root), xcb_query_tree_reply);
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return std::vector<xcb_window_t>(std::make_reverse_iterator(children + xcb_query_tree_children_length(tree.get())),
                                     std::make_reverse_iterator(children));
}

// A top-level window as the server shows it.
struct TopLevelWindow {
    xcb_window_t id = XCB_WINDOW_NONE;
    QRect bounds; // its border included
    bool isOverrideRedirect = false;
    bool isInputOnly = false; // draws nothing
    // With an alpha channel: under a compositing manager its shadow or background may let what lies
    // beneath show through.
    bool isTranslucent = false;
};

// The top-level windows that are mapped and viewable, the topmost first. Every window is asked
// about at once, so the answers come back in one round trip.
inline std::vector<TopLevelWindow> viewableTopLevels(xcb_connection_t* connection, xcb_window_t root)
{
    const std::vector<xcb_window_t> children = rootChildrenTopDown(connection, root);
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
    std::vector<xcb_get_geometry_cookie_t> geometryCookies;
    for (const xcb_window_t child : children) {
        attributeCookies.push_back(xcb_get_window_attributes(connection, child));
        geometryCookies.push_back(xcb_get_geometry(connection, child));
    }
    std::vector<TopLevelWindow> viewable;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const auto attributes = reply(connection, attributeCookies[i], xcb_get_window_attributes_reply);
        const auto geometry = reply(connection, geometryCookies[i], xcb_get_geometry_reply);
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        viewable.push_back({.id = children[i],
                            .bounds = QRect(geometry->x, geometry->y, geometry->width + 2 * geometry->border_width,
                                            geometry->height + 2 * geometry->border_width),
                            .isOverrideRedirect = attributes->override_redirect != 0,
                            .isInputOnly = attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY,
                            .isTranslucent = geometry->depth == 32});
    }
    return viewable;
}

// The child of the root that holds a window (its window manager's frame, or the window itself);
// none when the window is gone.
inline std::optional<xcb_window_t> topLevelOf(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window)
{
    while (true) {
        const auto tree = reply(connection, xcb_query_tree(connection, window), xcb_query_tree_reply);
        if (!tree)
            return std::nullopt;
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
}

// A window's present bounds on the root window, grown by the sides the property `sides` gives
// (left, right, top, bottom): the frame its window manager draws around it (_NET_FRAME_EXTENTS), as
// on screen. With `grow` false the window shrinks by them instead: the shadow a toolkit draws
// inside its own window (_GTK_FRAME_EXTENTS). With no property (XCB_ATOM_NONE), the window alone.
// None when the window is gone.
inline std::optional<QRect> windowBounds(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                                         xcb_atom_t sides, bool grow = true)
{
    const auto geometry = reply(connection, xcb_get_geometry(connection, window), xcb_get_geometry_reply);
    const auto position =
        reply(connection, xcb_translate_coordinates(connection, window, root, 0, 0), xcb_translate_coordinates_reply);
    if (!geometry || !position)
        return std::nullopt;
    QRect bounds(position->dst_x, position->dst_y, geometry->width, geometry->height);
    if (sides == XCB_ATOM_NONE)
        return bounds;
    const auto extents = reply(connection, xcb_get_property(connection, 0, window, sides, XCB_ATOM_CARDINAL, 0, 4),
                               xcb_get_property_reply);
    if (extents && extents->format == 32 && extents->type == XCB_ATOM_CARDINAL
        && xcb_get_property_value_length(extents.get()) == 16) {
        const auto* side = static_cast<const uint32_t*>(xcb_get_property_value(extents.get()));
        const int sign = grow ? 1 : -1;
        bounds.adjust(-sign * int(side[0]), -sign * int(side[2]), sign * int(side[1]), sign * int(side[3]));
    }
    return bounds;
}

} // namespace qv::xcb
