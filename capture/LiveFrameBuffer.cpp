#include "LiveFrameBuffer.h"

#include "RectMath.h"

namespace qv {

LiveFrameBuffer::LiveFrameBuffer(ScreenSource& source)
    : m_source(source)
{
}

LiveFrameBuffer::~LiveFrameBuffer()
{
    stopStreams();
}

void LiveFrameBuffer::start()
{
    if (m_isRunning)
        return;
    stopStreams();
    const std::vector<DisplayInfo> displays = m_source.displays();
    if (displays.empty())
        throw ScreenSourceError(QStringLiteral("No display can be captured."));
    {
        const std::lock_guard guard(m_lock);
        for (const DisplayInfo& display : displays)
            m_displays.push_back({display, nullptr, std::nullopt});
    }
    try {
        for (const DisplayInfo& display : displays) {
            StreamRequest request;
            request.area = screenPixels(display.frame, display.scaleFactor);
            request.framesPerSecond = framesPerSecond;
            request.workerName = QStringLiteral("app.quillora.frames");
            const quint32 id = display.id;
            auto stream = m_source.startStream(
                request, [this, id](const QImage& picture, std::chrono::nanoseconds) { receive(id, picture); },
                [this, id](const QString&) { streamStopped(id); });
            const std::lock_guard guard(m_lock);
            for (Display& entry : m_displays) {
                if (entry.info.id == id)
                    entry.stream = std::move(stream);
            }
        }
    } catch (...) {
        // A half-started buffer would keep streams nobody stops.
        stopStreams();
        throw;
    }
    m_isRunning = true;
}

void LiveFrameBuffer::stop()
{
    if (!m_isRunning)
        return;
    stopStreams();
    m_isRunning = false;
}

void LiveFrameBuffer::stopStreams()
{
    std::vector<std::unique_ptr<ScreenStream>> streams;
    {
        const std::lock_guard guard(m_lock);
        for (Display& display : m_displays) {
            if (display.stream)
                streams.push_back(std::move(display.stream));
        }
        for (auto& ended : m_ended)
            streams.push_back(std::move(ended));
        m_ended.clear();
    }
    // Outside the lock: a stream's handler may be waiting for it.
    for (auto& stream : streams)
        stream->stop();
    streams.clear();
    const std::lock_guard guard(m_lock);
    m_displays.clear();
}

void LiveFrameBuffer::receive(quint32 displayID, const QImage& picture)
{
    // Also while its stream starts, which may hand on its first picture at once; a stopped
    // buffer has no displays.
    const std::lock_guard guard(m_lock);
    for (Display& display : m_displays) {
        if (display.info.id == displayID)
            display.latest = picture; // the previous picture is released here
    }
}

void LiveFrameBuffer::streamStopped(quint32 displayID)
{
    const std::lock_guard guard(m_lock);
    for (auto it = m_displays.begin(); it != m_displays.end(); ++it) {
        if (it->info.id == displayID) {
            if (it->stream)
                m_ended.push_back(std::move(it->stream));
            m_displays.erase(it);
            return;
        }
    }
}

std::optional<CapturedFrame> LiveFrameBuffer::grab(QPointF point) const
{
    const std::lock_guard guard(m_lock);
    const Display* chosen = nullptr;
    for (const Display& display : m_displays) {
        if (display.info.contains(point)) {
            chosen = &display;
            break;
        }
    }
    if (!chosen) {
        for (const Display& display : m_displays) {
            if (display.latest) {
                chosen = &display;
                break;
            }
        }
    }
    if (!chosen || !chosen->latest)
        return std::nullopt;
    return CapturedFrame{*chosen->latest, chosen->info.id, chosen->info.frame, chosen->info.scaleFactor};
}

std::optional<CapturedFrame> LiveFrameBuffer::cropping(const CapturedFrame& frame, const QRectF& rect)
{
    const QRectF overlap = rect.intersected(frame.frame);
    if (!(overlap.width() > 16 && overlap.height() > 16))
        return std::nullopt;
    const double scale = frame.scaleFactor;
    const QRectF exact((overlap.left() - frame.frame.left()) * scale, (overlap.top() - frame.frame.top()) * scale,
                       overlap.width() * scale, overlap.height() * scale);
    const QRect pixels = RectMath::integral(exact).toRect().intersected(frame.image.rect());
    if (pixels.isEmpty())
        return std::nullopt;
    return CapturedFrame{frame.image.copy(pixels), frame.displayID, overlap, scale};
}

} // namespace qv
