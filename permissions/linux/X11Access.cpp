#include "X11Access.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace qv {

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

} // namespace

X11Access X11Access::probe(const QString& display)
{
    // An empty name would make xcb fall back to $DISPLAY.
    if (display.isEmpty())
        return {};
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(
        xcb_connect(display.toLocal8Bit().constData(), &screenNumber));
    if (xcb_connection_has_error(connection.get()))
        return {};

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return {};

    // One pixel of the root window is enough to know that screenshots work.
    const xcb_get_image_cookie_t image =
        xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screens.data->root, 0, 0, 1, 1, ~0u);
    static constexpr char kRecord[] = "RECORD";
    const xcb_query_extension_cookie_t record =
        xcb_query_extension(connection.get(), std::strlen(kRecord), kRecord);

    X11Access access;
    xcb_generic_error_t* error = nullptr;
    if (xcb_get_image_reply_t* reply = xcb_get_image_reply(connection.get(), image, &error)) {
        access.screenshotsWork = true;
        std::free(reply);
    }
    std::free(error);
    if (xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection.get(), record, nullptr)) {
        access.hasRecordExtension = reply->present != 0;
        std::free(reply);
    }
    return access;
}

} // namespace qv
