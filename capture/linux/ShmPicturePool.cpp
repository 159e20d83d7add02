#include "ShmPicturePool.h"

#include "Xcb.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace qv {

namespace {

// The picture being grabbed, the one the own-window mask remembers and one kept by a live frame
// buffer, and one to spare.
constexpr std::size_t maxSegments = 4;

} // namespace

struct ShmPicturePool::Segment {
    quint32 id = 0; // the server's name of the segment
    void* address = nullptr;
    std::size_t bytes = 0;
    bool lent = false;
};

// What the pool shares with the pictures it lent out, which may outlive it.
struct ShmPicturePool::Shared {
    std::mutex lock; // guards what follows
    std::vector<std::unique_ptr<Segment>> segments;
    bool closed = false;

    // Unmaps a segment that is neither lent nor attached to the server any more.
    void remove(Segment* segment)
    {
        shmdt(segment->address);
        std::erase_if(segments, [&](const auto& each) { return each.get() == segment; });
    }
};

struct ShmPicturePool::Lease {
    std::shared_ptr<Shared> shared;
    Segment* segment;
};

void ShmPicturePool::giveBack(void* lease)
{
    const std::unique_ptr<Lease> returned(static_cast<Lease*>(lease));
    Shared& shared = *returned->shared;
    const std::lock_guard guard(shared.lock);
    returned->segment->lent = false;
    if (shared.closed)
        shared.remove(returned->segment);
}

ShmPicturePool::ShmPicturePool(xcb_connection_t* connection, quint32 root)
    : m_connection(connection)
    , m_root(root)
    , m_shared(std::make_shared<Shared>())
{
}

ShmPicturePool::~ShmPicturePool()
{
    const std::lock_guard guard(m_shared->lock);
    m_shared->closed = true;
    std::vector<Segment*> segments;
    for (const auto& segment : m_shared->segments)
        segments.push_back(segment.get());
    for (Segment* segment : segments) {
        xcb_shm_detach(m_connection, segment->id);
        if (!segment->lent)
            m_shared->remove(segment);
    }
    xcb_flush(m_connection);
}

ShmPicturePool::Segment* ShmPicturePool::attach(std::size_t bytes)
{
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return nullptr;
    void* address = shmat(id, nullptr, 0);
    const quint32 segment = xcb_generate_id(m_connection);
    xcb_generic_error_t* error = nullptr;
    if (address != reinterpret_cast<void*>(-1))
        error = xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, segment, quint32(id), 0));
    const bool attached = address != reinterpret_cast<void*>(-1) && !error;
    std::free(error);
#ifdef MADV_POPULATE_WRITE
    // Mapped here at once rather than a fault at a time when a picture is first read (an older
    // kernel refuses, and the faults come as before).
    if (attached)
        madvise(address, bytes, MADV_POPULATE_WRITE);
#endif
    // Marked for removal at once: the segment goes away with the last process that detaches it,
    // however this one ends.
    shmctl(id, IPC_RMID, nullptr);
    if (!attached) {
        if (address != reinterpret_cast<void*>(-1))
            shmdt(address);
        // A server that cannot reach this process's memory (remote display) never will.
        m_usable = false;
        return nullptr;
    }
    auto created = std::make_unique<Segment>();
    created->id = segment;
    created->address = address;
    created->bytes = bytes;
    Segment* result = created.get();
    m_shared->segments.push_back(std::move(created));
    return result;
}

ShmPicturePool::Segment* ShmPicturePool::acquire(std::size_t bytes)
{
    const std::lock_guard guard(m_shared->lock);
    auto& segments = m_shared->segments;
    // The smallest free segment that holds the picture.
    Segment* best = nullptr;
    for (const auto& segment : segments) {
        if (!segment->lent && segment->bytes >= bytes && (!best || segment->bytes < best->bytes))
            best = segment.get();
    }
    if (!best) {
        if (segments.size() >= maxSegments) {
            // Room for a bigger one where a free one is too small.
            const auto free =
                std::find_if(segments.begin(), segments.end(), [](const auto& each) { return !each->lent; });
            if (free == segments.end())
                return nullptr;
            xcb_shm_detach(m_connection, (*free)->id);
            m_shared->remove(free->get());
        }
        best = attach(bytes);
        if (!best)
            return nullptr;
    }
    best->lent = true;
    return best;
}

void ShmPicturePool::reserve(const QRect& area, std::size_t count)
{
    // Each picture held while the next is grabbed, so that each lands in a segment of its own.
    std::vector<QImage> held;
    while (held.size() < std::min(count, maxSegments)) {
        QImage picture = grab(area);
        if (picture.isNull())
            return;
        held.push_back(std::move(picture));
    }
}

QImage ShmPicturePool::grab(const QRect& area)
{
    if (!m_usable || area.isEmpty())
        return {};
    const std::size_t bytes = std::size_t(area.width()) * std::size_t(area.height()) * 4;
    Segment* segment = acquire(bytes);
    if (!segment)
        return {};
    const auto answer = xcb::reply(m_connection,
                                   xcb_shm_get_image(m_connection, m_root, int16_t(area.x()), int16_t(area.y()),
                                                     uint16_t(area.width()), uint16_t(area.height()), ~0u,
                                                     XCB_IMAGE_FORMAT_Z_PIXMAP, segment->id, 0),
                                   xcb_shm_get_image_reply);
    auto* lease = new Lease{m_shared, segment};
    if (!answer) {
        giveBack(lease);
        return {};
    }
    QImage picture(static_cast<uchar*>(segment->address), area.width(), area.height(), qsizetype(area.width()) * 4,
                   QImage::Format_RGB32, giveBack, lease);
    if (picture.isNull())
        giveBack(lease);
    return picture;
}

} // namespace qv
