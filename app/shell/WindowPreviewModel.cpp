#include "WindowPreviewModel.h"

#include "QVLocalized.h"
#include "ScreenCapturer.h"
#include "SystemScheduler.h"

namespace qv {

WindowPreviewModel::WindowPreviewModel(QObject* parent)
    : WindowPreviewModel(SystemScheduler::shared(), WindowSystem::system(), {}, parent)
{
}

WindowPreviewModel::WindowPreviewModel(Scheduler& scheduler, const WindowSystem& windows, Capturer capturer,
                                       QObject* parent)
    : QObject(parent), m_scheduler(scheduler), m_windows(windows), m_capturer(std::move(capturer))
{
    if (!m_capturer) {
        // A screen of the preview's own: the pictures of one window every 0.9 s would otherwise
        // leave their shared memory with the program's screen once the sheet is gone.
        m_screen = ScreenSource::open();
        m_screenCapturer = std::make_unique<ScreenCapturer>(*m_screen, windows);
        m_capturer = [this](quint32 windowID) { return m_screenCapturer->previewImage(windowID); };
    }
}

WindowPreviewModel::~WindowPreviewModel() = default;

void WindowPreviewModel::run(const std::optional<CaptureWindowSelection>& window)
{
    cancel();
    set(std::nullopt, std::nullopt);
    if (!window) {
        set(std::nullopt, QVLocalized(QStringLiteral("captureSheet.window.preview.empty")));
        return;
    }
    refreshAndContinue(*window);
}

void WindowPreviewModel::cancel()
{
    m_next.cancel();
}

void WindowPreviewModel::refreshAndContinue(const CaptureWindowSelection& window)
{
    refresh(window);
    // The interval runs from the end of the shot, so a slow shot never piles up.
    m_next = m_scheduler.schedule(refreshInterval, [this, window] { refreshAndContinue(window); });
}

void WindowPreviewModel::refresh(const CaptureWindowSelection& window)
{
    const QRectF bounds = window.currentFrame(m_windows);
    const QString unavailable = QVLocalized(QStringLiteral("captureSheet.window.preview.unavailable"));
    if (bounds.isEmpty() || bounds.width() <= 16 || bounds.height() <= 16) {
        set(std::nullopt, unavailable);
        return;
    }
    std::optional<QImage> shot;
    try {
        shot = m_capturer(window.id);
    } catch (const std::exception&) {
        shot.reset(); // shown as unavailable; nothing is logged
    }
    if (!shot || shot->isNull()) {
        set(std::nullopt, unavailable);
        return;
    }
    // Shown at the window's size in points, however many pixels the display gave.
    shot->setDevicePixelRatio(double(shot->width()) / bounds.width());
    set(std::move(shot), std::nullopt);
}

void WindowPreviewModel::set(std::optional<QImage> image, std::optional<QString> message)
{
    m_image = std::move(image);
    m_message = std::move(message);
    Q_EMIT changed();
}

} // namespace qv
