#include "X11Grabber.h"

#include "OwnWindows.h"
#include "ShmPicturePool.h"
#include "Xcb.h"

#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QPainter>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace qv {

namespace {

using xcb::reply;

// Whether the server's pixels of the root visual are 32-bit little-endian 0x00RRGGBB words.
bool pixelsMatchQImage(const xcb_setup_t* setup, const xcb_screen_t* screen)
{
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool has32BitPixels = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == screen->root_depth)
            has32BitPixels = formats.data->bits_per_pixel == 32;
    }
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual)
                return has32BitPixels && visuals.data->red_mask == 0xFF0000 && visuals.data->green_mask == 0xFF00
                       && visuals.data->blue_mask == 0xFF;
        }
    }
    return false;
}

} // namespace

X11Grabber::X11Grabber(const QByteArray& displayName)
{
    const xcb::Connection display = xcb::connect(displayName);
    if (!display.connection)
        return;
    xcb_connection_t* connection = display.connection;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    m_connection = connection;
    m_root = display.screen->root;
    m_rootBounds = QRect(0, 0, display.screen->width_in_pixels, display.screen->height_in_pixels);
    m_pixelsMatchQImage = pixelsMatchQImage(setup, display.screen);

    if (reply(connection, xcb_shm_query_version(connection), xcb_shm_query_version_reply))
        m_pictures = std::make_unique<ShmPicturePool>(connection, m_root);
    const auto fixes = reply(connection, xcb_xfixes_query_version(connection, 4, 0), xcb_xfixes_query_version_reply);
    m_hasCursorImages = fixes && fixes->major_version >= 1;
    const auto randr = reply(connection, xcb_randr_query_version(connection, 1, 5), xcb_randr_query_version_reply);
    m_hasMonitors = randr && (randr->major_version > 1 || randr->minor_version >= 5);
    const char name[] = "_NET_FRAME_EXTENTS";
    if (const auto atom = reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), xcb_intern_atom_reply))
        m_frameExtents = atom->atom;
}

X11Grabber::~X11Grabber()
{
    m_pictures.reset();
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool X11Grabber::isConnected() const
{
    return m_connection && !xcb_connection_has_error(m_connection);
}

std::vector<X11Grabber::Monitor> X11Grabber::monitors() const
{
    if (!isConnected())
        return {};
    std::vector<Monitor> result;
    if (m_hasMonitors) {
        const auto answer = reply(m_connection, xcb_randr_get_monitors(m_connection, m_root, 1), xcb_randr_get_monitors_reply);
        if (answer) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(answer.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t* info = it.data;
                if (info->width == 0 || info->height == 0)
                    continue;
                // The first output names the monitor as long as it stays connected; a monitor
                // without outputs is named by its RandR name.
                const int outputs = xcb_randr_monitor_info_outputs_length(info);
                const quint32 id = outputs > 0 ? xcb_randr_monitor_info_outputs(info)[0] : info->name;
                result.push_back({{id, QRectF(info->x, info->y, info->width, info->height), 1.0}, info->primary != 0});
            }
        }
    }
    if (result.empty())
        result.push_back({{1, QRectF(m_rootBounds), 1.0}, true});
    return result;
}

std::optional<QPointF> X11Grabber::pointer() const
{
    if (!isConnected())
        return std::nullopt;
    const auto answer = reply(m_connection, xcb_query_pointer(m_connection, m_root), xcb_query_pointer_reply);
    if (!answer || !answer->same_screen)
        return std::nullopt;
    return QPointF(answer->root_x, answer->root_y);
}

QImage X11Grabber::grabOnRoot(const QRect& area)
{
    if (m_pictures && m_pictures->isUsable()) {
        if (QImage picture = m_pictures->grab(area); !picture.isNull())
            return picture;
    }
    const std::size_t bytes = std::size_t(area.width()) * std::size_t(area.height()) * 4;
    const auto answer = reply(m_connection,
                              xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(area.x()),
                                            int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()), ~0u),
                              xcb_get_image_reply);
    if (!answer || std::size_t(xcb_get_image_data_length(answer.get())) < bytes)
        return {};
    QImage picture(area.size(), QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    const uchar* source = xcb_get_image_data(answer.get());
    const qsizetype rowBytes = qsizetype(area.width()) * 4;
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(picture.scanLine(y), source + y * rowBytes, std::size_t(rowBytes));
    return picture;
}

QImage X11Grabber::grab(const QRect& area, OwnWindowMask& mask, bool withPointer)
{
    if (!isConnected() || !m_pixelsMatchQImage || area.isEmpty())
        return {};
    const QRect onRoot = area.intersected(m_rootBounds);
    if (onRoot.isEmpty())
        return {};
    QImage picture;
    if (onRoot == area) {
        picture = grabOnRoot(area);
    } else {
        const QImage part = grabOnRoot(onRoot);
        if (part.isNull())
            return {};
        picture = QImage(area.size(), QImage::Format_RGB32);
        picture.fill(Qt::black);
        QPainter(&picture).drawImage(onRoot.topLeft() - area.topLeft(), part);
    }
    if (picture.isNull())
        return {};
    mask.apply(picture, area, stackedWindows(), withPointer ? pointerOverlay(area) : std::nullopt);
    return picture;
}

void X11Grabber::prepare(const QRect& area)
{
    // The picture being grabbed and the last one, which the mask remembers.
    if (isConnected() && m_pictures && m_pictures->isUsable())
        m_pictures->reserve(area.intersected(m_rootBounds), 2);
}

std::optional<QRect> X11Grabber::windowFrame(quint32 windowID) const
{
    if (!isConnected() || windowID == 0)
        return std::nullopt;
    return xcb::windowBounds(m_connection, m_root, windowID, m_frameExtents);
}

// The own windows among the others, for the mask to paint over only what shows of them: an own
// window under another program's window is not in the picture, and painting over it would hide
// what the user works in. Windows that may let what lies beneath show through (input-only,
// translucent) do not count as hiding it.
std::vector<OwnWindowMask::StackedWindow> X11Grabber::stackedWindows() const
{
    const std::vector<quint32> own = OwnWindows::ids();
    if (own.empty())
        return {};
    std::unordered_map<xcb_window_t, quint32> ownTopLevels; // the top-level window and the own window it holds
    for (const quint32 id : own) {
        if (const auto topLevel = xcb::topLevelOf(m_connection, m_root, id))
            ownTopLevels.emplace(*topLevel, id);
    }
    std::vector<OwnWindowMask::StackedWindow> stacked;
    for (const xcb::TopLevelWindow& topLevel : xcb::viewableTopLevels(m_connection, m_root)) {
        OwnWindowMask::StackedWindow window{.bounds = topLevel.bounds,
                                            .covers = !topLevel.isInputOnly && !topLevel.isTranslucent,
                                            .id = topLevel.id};
        if (const auto ownWindow = ownTopLevels.find(topLevel.id); ownWindow != ownTopLevels.end()) {
            window.isOwn = true;
            // Not reparented: the frame a window manager may draw around it lies outside the window.
            if (ownWindow->second == topLevel.id)
                window.bounds = windowFrame(ownWindow->second).value_or(window.bounds);
        }
        stacked.push_back(window);
    }
    return stacked;
}

std::optional<OwnWindowMask::Overlay> X11Grabber::pointerOverlay(const QRect& area) const
{
    if (!m_hasCursorImages)
        return std::nullopt;
    const auto cursor = reply(m_connection, xcb_xfixes_get_cursor_image(m_connection), xcb_xfixes_get_cursor_image_reply);
    if (!cursor || cursor->width == 0 || cursor->height == 0)
        return std::nullopt;
    const QPoint topLeft(cursor->x - cursor->xhot, cursor->y - cursor->yhot);
    if (!QRect(topLeft, QSize(cursor->width, cursor->height)).intersects(area))
        return std::nullopt;
    // XFixes hands out premultiplied ARGB words, QImage's own premultiplied layout.
    const QImage image(reinterpret_cast<const uchar*>(xcb_xfixes_get_cursor_image_cursor_image(cursor.get())),
                       cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied);
    return OwnWindowMask::Overlay{image.copy(), topLeft - area.topLeft()};
}

} // namespace qv
