#include "VideoFramePictures.h"

#include "linux/SwscalePicture.h"

#include <QVideoFrame>

extern "C" {
#include <libswscale/swscale.h>
}

#include <condition_variable>
#include <mutex>
#include <optional>

namespace qv {

namespace {

std::optional<AVPixelFormat> ffmpegFormat(QVideoFrameFormat::PixelFormat format)
{
    switch (format) {
    case QVideoFrameFormat::Format_YUV420P:
        return AV_PIX_FMT_YUV420P;
    case QVideoFrameFormat::Format_YUV422P:
        return AV_PIX_FMT_YUV422P;
    case QVideoFrameFormat::Format_YUV420P10:
        return AV_PIX_FMT_YUV420P10LE;
    case QVideoFrameFormat::Format_NV12:
        return AV_PIX_FMT_NV12;
    case QVideoFrameFormat::Format_NV21:
        return AV_PIX_FMT_NV21;
    case QVideoFrameFormat::Format_P010:
        return AV_PIX_FMT_P010LE;
    case QVideoFrameFormat::Format_P016:
        return AV_PIX_FMT_P016LE;
    case QVideoFrameFormat::Format_UYVY:
        return AV_PIX_FMT_UYVY422;
    case QVideoFrameFormat::Format_YUYV:
        return AV_PIX_FMT_YUYV422;
    // Video is opaque: premultiplied or not reads the same.
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
        return AV_PIX_FMT_ARGB;
    case QVideoFrameFormat::Format_XRGB8888:
        return AV_PIX_FMT_0RGB;
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
        return AV_PIX_FMT_BGRA;
    case QVideoFrameFormat::Format_BGRX8888:
        return AV_PIX_FMT_BGR0;
    case QVideoFrameFormat::Format_ABGR8888:
        return AV_PIX_FMT_ABGR;
    case QVideoFrameFormat::Format_XBGR8888:
        return AV_PIX_FMT_0BGR;
    case QVideoFrameFormat::Format_RGBA8888:
        return AV_PIX_FMT_RGBA;
    case QVideoFrameFormat::Format_RGBX8888:
        return AV_PIX_FMT_RGB0;
    default:
        return std::nullopt;
    }
}

int colorMatrix(QVideoFrameFormat::ColorSpace space)
{
    switch (space) {
    case QVideoFrameFormat::ColorSpace_BT709:
        return SWS_CS_ITU709;
    case QVideoFrameFormat::ColorSpace_BT2020:
        return SWS_CS_BT2020;
    default:
        return SWS_CS_ITU601;
    }
}

QSize fitted(QSize frame, QSize target)
{
    if (target.isEmpty() || (frame.width() <= target.width() && frame.height() <= target.height()))
        return frame;
    return frame.scaled(target, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// One conversion, with the scaler of the previous one when it fits (`scaler` may be null).
QImage convertFrame(const QVideoFrame& source, QSize target, SwsContext*& scaler)
{
    const std::optional<AVPixelFormat> format = ffmpegFormat(source.pixelFormat());
    if (!format || source.size().isEmpty())
        return {};
    QVideoFrame frame = source;
    if (!frame.map(QVideoFrame::ReadOnly))
        return {};
    const QSize size = fitted(frame.size(), target);
    // BGRA in memory is QImage's RGB32 on the little-endian machines Qt Multimedia's FFmpeg backend runs on.
    scaler = sws_getCachedContext(scaler, frame.width(), frame.height(), *format, size.width(), size.height(),
                                  AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) {
        frame.unmap();
        return {};
    }
    const QVideoFrameFormat& described = frame.surfaceFormat();
    sws_setColorspaceDetails(scaler, sws_getCoefficients(colorMatrix(described.colorSpace())),
                             described.colorRange() == QVideoFrameFormat::ColorRange_Full ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    const uint8_t* planes[4] = {};
    int strides[4] = {};
    for (int plane = 0; plane < std::min(frame.planeCount(), 4); ++plane) {
        planes[plane] = frame.bits(plane);
        strides[plane] = frame.bytesPerLine(plane);
    }
    QImage picture = swscalePicture(scaler, planes, strides, frame.height(), size);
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
        SwsContext* scaler = nullptr;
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
        sws_freeContext(scaler);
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
    SwsContext* scaler = nullptr;
    QImage picture = convertFrame(frame, target, scaler);
    sws_freeContext(scaler);
    return picture;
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
