#include "X11Grabber.h"

#include "OwnWindows.h"
#include "Xcb.h"

#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QPainter>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace qv {

namespace {

using xcb::reply;
using xcb::ReplyPointer;

bool succeeded(xcb_connection_t* connection, xcb_void_cookie_t cookie)
{
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error == nullptr;
}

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

    const auto shm = reply(connection, xcb_shm_query_version(connection), xcb_shm_query_version_reply);
    m_canShare = shm != nullptr;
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
    detachSharedMemory();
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

bool X11Grabber::attachSharedMemory(std::size_t bytes)
{
    if (m_shmSegment && m_shmBytes >= bytes)
        return true;
    detachSharedMemory();
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void* address = shmat(id, nullptr, 0);
    const quint32 segment = xcb_generate_id(m_connection);
    const bool attached = address != reinterpret_cast<void*>(-1)
                          && succeeded(m_connection, xcb_shm_attach_checked(m_connection, segment, quint32(id), 0));
    // Marked for removal at once: the segment goes away with the last process that detaches it,
    // however this one ends.
    shmctl(id, IPC_RMID, nullptr);
    if (!attached) {
        if (address != reinterpret_cast<void*>(-1))
            shmdt(address);
        // A server that cannot reach this process's memory (remote display) never will.
        m_canShare = false;
        return false;
    }
    m_shmSegment = segment;
    m_shmAddress = address;
    m_shmBytes = bytes;
    return true;
}

void X11Grabber::detachSharedMemory()
{
    if (!m_shmSegment)
        return;
    xcb_shm_detach(m_connection, m_shmSegment);
    xcb_flush(m_connection);
    shmdt(m_shmAddress);
    m_shmSegment = 0;
    m_shmAddress = nullptr;
    m_shmBytes = 0;
}

QImage X11Grabber::grabOnRoot(const QRect& area)
{
    const std::size_t bytes = std::size_t(area.width()) * std::size_t(area.height()) * 4;
    QImage picture(area.size(), QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    const uchar* source = nullptr;
    ReplyPointer<xcb_get_image_reply_t> plain(nullptr, &std::free);
    if (m_canShare && attachSharedMemory(bytes)) {
        const auto answer = reply(m_connection,
                                  xcb_shm_get_image(m_connection, m_root, int16_t(area.x()), int16_t(area.y()),
                                                    uint16_t(area.width()), uint16_t(area.height()), ~0u,
                                                    XCB_IMAGE_FORMAT_Z_PIXMAP, m_shmSegment, 0),
                                  xcb_shm_get_image_reply);
        if (answer)
            source = static_cast<const uchar*>(m_shmAddress);
    }
    if (!source) {
        plain = reply(m_connection,
                      xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(area.x()), int16_t(area.y()),
                                    uint16_t(area.width()), uint16_t(area.height()), ~0u),
                      xcb_get_image_reply);
        if (!plain || std::size_t(xcb_get_image_data_length(plain.get())) < bytes)
            return {};
        source = xcb_get_image_data(plain.get());
    }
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
    mask.apply(picture, area, ownWindowRects());
    if (withPointer)
        drawPointer(picture, area);
    return picture;
}

std::optional<QRect> X11Grabber::windowFrame(quint32 windowID, bool onlyWhenShown) const
{
    if (!isConnected() || windowID == 0)
        return std::nullopt;
    if (onlyWhenShown) {
        const auto attributes =
            reply(m_connection, xcb_get_window_attributes(m_connection, windowID), xcb_get_window_attributes_reply);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return std::nullopt;
    }
    return xcb::windowBounds(m_connection, m_root, windowID, m_frameExtents);
}

std::vector<QRect> X11Grabber::ownWindowRects() const
{
    std::vector<QRect> rects;
    for (const quint32 id : OwnWindows::ids()) {
        if (const auto frame = windowFrame(id, true))
            rects.push_back(*frame);
    }
    return rects;
}

void X11Grabber::drawPointer(QImage& picture, const QRect& area) const
{
    if (!m_hasCursorImages)
        return;
    const auto cursor = reply(m_connection, xcb_xfixes_get_cursor_image(m_connection), xcb_xfixes_get_cursor_image_reply);
    if (!cursor || cursor->width == 0 || cursor->height == 0)
        return;
    const QPoint topLeft(cursor->x - cursor->xhot, cursor->y - cursor->yhot);
    const QRect bounds(topLeft, QSize(cursor->width, cursor->height));
    if (!bounds.intersects(area))
        return;
    // XFixes hands out premultiplied ARGB words, QImage's own premultiplied layout.
    const QImage image(reinterpret_cast<const uchar*>(xcb_xfixes_get_cursor_image_cursor_image(cursor.get())),
                       cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied);
    QPainter(&picture).drawImage(topLeft - area.topLeft(), image);
}

} // namespace qv
