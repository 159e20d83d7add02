#pragma once

#include <QImage>
#include <QRect>

#include <cstddef>
#include <memory>

struct xcb_connection_t;

namespace qv {

// MIT-SHM segments that the X server copies screen pixels into, lent out as pictures without a copy
// of their own: a segment is used again once the last QImage on it is gone, wherever that happens.
// A few segments at most; grabs use one connection from one thread, the pictures go anywhere.
class ShmPicturePool {
public:
    ShmPicturePool(xcb_connection_t* connection, quint32 root);
    // Detaches every segment from the server; one still lent stays readable until its picture goes.
    ~ShmPicturePool();
    ShmPicturePool(const ShmPicturePool&) = delete;
    ShmPicturePool& operator=(const ShmPicturePool&) = delete;

    // Whether the server can reach this process's memory; false from the first refusal on (a remote
    // display never can).
    bool isUsable() const { return m_usable; }
    // The root window's pixels in `area` (which lies on it) as an opaque QImage::Format_RGB32 picture
    // in a segment of the pool; null when the server refuses or every segment is lent out.
    QImage grab(const QRect& area);
    // Makes `count` segments for pictures of `area` ready ahead of the first grabs: the server has
    // written each once and this process has mapped it, since the first touch of 8 MB of fresh
    // shared memory takes each side a page fault every 4 KB, which made the first pictures of a
    // series several frame intervals late.
    void reserve(const QRect& area, std::size_t count);

private:
    struct Shared;
    struct Segment;
    struct Lease;
    Segment* acquire(std::size_t bytes);
    Segment* attach(std::size_t bytes);
    // The clean-up of a lent picture: its segment is free again.
    static void giveBack(void* lease);

    xcb_connection_t* m_connection;
    quint32 m_root;
    bool m_usable = true;
    std::shared_ptr<Shared> m_shared;
};

} // namespace qv
