#include "X11ScreenSource.h"

#include "FrameTicks.h"
#include "X11Grabber.h"

#include <QPainter>

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <optional>
#include <thread>

namespace qv {

namespace {

using Clock = std::chrono::steady_clock;

// A series of pictures taken on a thread of its own, at most `framesPerSecond` a second, paced by
// FrameTicks.
class X11ScreenStream final : public ScreenStream {
public:
    X11ScreenStream(std::unique_ptr<X11Grabber> grabber, const StreamRequest& request, FrameHandler onFrame,
                    StreamStopHandler onStop)
        : m_grabber(std::move(grabber))
        , m_request(request)
        , m_onFrame(std::move(onFrame))
        , m_onStop(std::move(onStop))
        , m_area(request.area)
    {
        // The first picture is taken before the stream is handed out, so that it shows the screen as
        // it was when it was asked for, before whatever the caller shows next; the handler gets it on
        // the stream's thread, so that the caller does not wait for its work. The shared memory is
        // readied first, so that the first pictures come on their ticks like the others.
        m_grabber->prepare(m_area);
        bool ended = false;
        std::optional<Shot> first = shoot(ended);
        m_thread = std::thread([this, ended, first = std::move(first)]() mutable {
            // Ticks count from the first picture, so that a slow first handling costs no picture.
            FrameTicks ticks(first ? first->shownAt : Clock::now(), m_request.framesPerSecond);
            if (first)
                m_onFrame(first->picture, first->shownAt.time_since_epoch());
            // Kept here, its shared memory would stay lent while the stream runs.
            first.reset();
            ticks.taken(Clock::now());
            if (!ended)
                run(ticks);
        });
    }

    ~X11ScreenStream() override
    {
        stop();
        if (m_thread.joinable())
            m_thread.detach(); // destroyed from its own handler: the thread ends on its own
    }

    void stop() override
    {
        {
            const std::lock_guard guard(m_lock);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
            m_thread.join();
    }

private:
    void run(FrameTicks& ticks)
    {
        // Thread names are cut to the 15 characters the kernel keeps.
        pthread_setname_np(pthread_self(), m_request.workerName.left(15).toUtf8().constData());
        for (;;) {
            {
                std::unique_lock guard(m_lock);
                m_wake.wait_until(guard, ticks.next(), [this] { return m_stopping; });
                if (m_stopping)
                    return;
            }
            bool ended = false;
            if (const std::optional<Shot> shot = shoot(ended))
                m_onFrame(shot->picture, shot->shownAt.time_since_epoch());
            if (ended)
                return;
            ticks.taken(Clock::now());
        }
    }

    struct Shot {
        QImage picture;
        Clock::time_point shownAt;
    };

    // One picture of the stream's area; none when it could not be read, and `ended` once that ends
    // the stream.
    std::optional<Shot> shoot(bool& ended)
    {
        const auto shownAt = Clock::now();
        if (m_request.window) {
            if (const auto frame = m_grabber->windowFrame(*m_request.window))
                m_area = *frame;
        }
        QImage picture = m_grabber->grab(m_area, m_mask, m_request.showsPointer);
        if (picture.isNull()) {
            // A second without a picture, or a lost connection, ends the stream.
            if (!m_grabber->isConnected() || ++m_failures >= std::max(1, m_request.framesPerSecond)) {
                m_onStop(m_grabber->isConnected() ? QStringLiteral("The screen could not be read.")
                                                  : QStringLiteral("The connection to the X display was lost."));
                ended = true;
            }
            return std::nullopt;
        }
        m_failures = 0;
        if (picture.size() != m_request.area.size())
            picture = fitted(picture, m_request.area.size());
        return Shot{std::move(picture), shownAt};
    }

    // A window that changed size is scaled into the stream's size, keeping its shape.
    static QImage fitted(const QImage& picture, const QSize& size)
    {
        QImage canvas(size, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        const QImage scaled = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter(&canvas).drawImage((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2, scaled);
        return canvas;
    }

    std::unique_ptr<X11Grabber> m_grabber;
    const StreamRequest m_request;
    const FrameHandler m_onFrame;
    const StreamStopHandler m_onStop;
    // Used by the constructor, then by the thread alone.
    OwnWindowMask m_mask;
    QRect m_area;
    int m_failures = 0;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace

ScreenSource& ScreenSource::system()
{
    static X11ScreenSource source;
    return source;
}

std::unique_ptr<ScreenSource> ScreenSource::open()
{
    return std::make_unique<X11ScreenSource>();
}

X11ScreenSource::X11ScreenSource(const QByteArray& displayName)
    : m_displayName(displayName)
    , m_grabber(std::make_unique<X11Grabber>(displayName))
{
}

X11ScreenSource::~X11ScreenSource() = default;

std::vector<DisplayInfo> X11ScreenSource::displays() const
{
    const std::lock_guard guard(m_lock);
    std::vector<DisplayInfo> result;
    for (const auto& monitor : m_grabber->monitors())
        result.push_back(monitor.display);
    return result;
}

std::optional<quint32> X11ScreenSource::mainDisplayID() const
{
    const std::lock_guard guard(m_lock);
    const auto monitors = m_grabber->monitors();
    for (const auto& monitor : monitors) {
        if (monitor.isPrimary)
            return monitor.display.id;
    }
    if (monitors.empty())
        return std::nullopt;
    return monitors.front().display.id;
}

std::optional<QPointF> X11ScreenSource::pointerLocation() const
{
    const std::lock_guard guard(m_lock);
    return m_grabber->pointer();
}

QImage X11ScreenSource::grab(const QRect& area)
{
    const std::lock_guard guard(m_lock);
    return m_grabber->grab(area, m_mask, false);
}

std::unique_ptr<ScreenStream> X11ScreenSource::startStream(const StreamRequest& request, FrameHandler onFrame,
                                                           StreamStopHandler onStop)
{
    auto grabber = std::make_unique<X11Grabber>(m_displayName);
    if (!grabber->isConnected())
        throw ScreenSourceError(QStringLiteral("The X display cannot be reached."));
    if (request.area.isEmpty())
        throw ScreenSourceError(QStringLiteral("There is nothing on screen to capture."));
    return std::make_unique<X11ScreenStream>(std::move(grabber), request, std::move(onFrame), std::move(onStop));
}

} // namespace qv
