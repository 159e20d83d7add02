#include "VideoFramePictures.h"

#include "MediaModule.h"
#include "VideoFrameScaler.h"

#include <QVideoFrame>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace qv {

namespace {

QSize fitted(QSize frame, QSize target)
{
    if (target.isEmpty() || (frame.width() <= target.width() && frame.height() <= target.height()))
        return frame;
    return frame.scaled(target, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// One conversion with the media module's scaler, made at the first (none without the module).
QImage convertFrame(const QVideoFrame& source, QSize target, std::unique_ptr<VideoFrameScaler>& scaler)
{
    if (!scaler) {
        if (const MediaFactory* media = MediaModule::factory())
            scaler = media->createVideoFrameScaler();
    }
    if (!scaler || source.size().isEmpty())
        return {};
    QVideoFrame frame = source;
    if (!frame.map(QVideoFrame::ReadOnly))
        return {};
    const QVideoFrameFormat& described = frame.surfaceFormat();
    MappedVideoFrame mapped{.format = frame.pixelFormat(),
                            .colorSpace = described.colorSpace(),
                            .fullRange = described.colorRange() == QVideoFrameFormat::ColorRange_Full,
                            .size = frame.size()};
    for (int plane = 0; plane < std::min(frame.planeCount(), 4); ++plane) {
        mapped.planes[std::size_t(plane)] = frame.bits(plane);
        mapped.strides[std::size_t(plane)] = frame.bytesPerLine(plane);
    }
    QImage picture = scaler->convert(mapped, fitted(frame.size(), target));
    frame.unmap();
    return picture;
}

} // namespace

struct VideoFramePictures::Mailbox {
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<QVideoFrame> waiting; // the newest frame not yet converted
    QSize target;
    bool stopped = false;
    // The newest result not yet taken by the window thread: a picture, or a frame it cannot read.
    std::optional<QImage> picture;
    std::optional<QVideoFrame> unreadable;
    bool deliveryPosted = false;
};

VideoFramePictures::VideoFramePictures(QObject* parent)
    : QObject(parent)
    , m_mailbox(std::make_shared<Mailbox>())
{
    m_worker = std::thread([this, mailbox = m_mailbox] {
        std::unique_ptr<VideoFrameScaler> scaler;
        for (;;) {
            std::unique_lock lock(mailbox->mutex);
            mailbox->wake.wait(lock, [&] { return mailbox->stopped || mailbox->waiting; });
            if (mailbox->stopped)
                break;
            const QVideoFrame frame = std::move(*mailbox->waiting);
            mailbox->waiting.reset();
            const QSize target = mailbox->target;
            lock.unlock();

            const QImage picture = convertFrame(frame, target, scaler);

            lock.lock();
            if (picture.isNull()) {
                mailbox->unreadable = frame;
                mailbox->picture.reset();
            } else {
                mailbox->picture = picture;
                mailbox->unreadable.reset();
            }
            const bool post = !mailbox->deliveryPosted;
            mailbox->deliveryPosted = true;
            lock.unlock();
            // The object outlives this thread (its end joins it), and a call posted to it is
            // dropped with it.
            if (post)
                QMetaObject::invokeMethod(this, &VideoFramePictures::deliver, Qt::QueuedConnection);
        }
    });
}

VideoFramePictures::~VideoFramePictures()
{
    {
        const std::lock_guard lock(m_mailbox->mutex);
        m_mailbox->stopped = true;
    }
    m_mailbox->wake.notify_one();
    m_worker.join();
}

std::function<void(const QVideoFrame&)> VideoFramePictures::submitter() const
{
    // Holds the mailbox, not the object: a frame may still come from the decoder's thread while
    // the object goes.
    return [mailbox = m_mailbox](const QVideoFrame& frame) {
        if (!frame.isValid())
            return;
        {
            const std::lock_guard lock(mailbox->mutex);
            if (mailbox->stopped)
                return;
            mailbox->waiting = frame;
        }
        mailbox->wake.notify_one();
    };
}

void VideoFramePictures::setTargetSize(QSize pixels)
{
    const std::lock_guard lock(m_mailbox->mutex);
    m_mailbox->target = pixels;
}

QImage VideoFramePictures::convert(const QVideoFrame& frame, QSize target)
{
    std::unique_ptr<VideoFrameScaler> scaler;
    return convertFrame(frame, target, scaler);
}

void VideoFramePictures::deliver()
{
    std::optional<QImage> picture;
    std::optional<QVideoFrame> unreadable;
    {
        const std::lock_guard lock(m_mailbox->mutex);
        picture.swap(m_mailbox->picture);
        unreadable.swap(m_mailbox->unreadable);
        m_mailbox->deliveryPosted = false;
    }
    if (picture)
        Q_EMIT pictureReady(*picture);
    else if (unreadable)
        Q_EMIT pictureReady(unreadable->toImage());
}

} // namespace qv
