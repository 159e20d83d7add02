#include "ScreenCapturer.h"

#include "ImagePNG.h"
#include "LiveFrameBuffer.h"
#include "NumberText.h"
#include "QVLocalized.h"

#include <QPainter>

#include <cmath>

namespace qv {

namespace {

// A point's own text, "(120.0, 45.5)": at least one digit after the point.
QString pointText(QPointF point)
{
    const auto coordinate = [](double value) {
        QString text = shortestNumberText(value);
        if (!text.contains(u'.') && !text.contains(u'e') && std::isfinite(value))
            text += QStringLiteral(".0");
        return text;
    };
    return u'(' + coordinate(point.x()) + QStringLiteral(", ") + coordinate(point.y()) + u')';
}

} // namespace

ScreenCapturer::CaptureError ScreenCapturer::CaptureError::noDisplay(QPointF point)
{
    return CaptureError(Kind::noDisplay, point);
}

ScreenCapturer::CaptureError ScreenCapturer::CaptureError::encodingFailed()
{
    return CaptureError(Kind::encodingFailed, {});
}

QString ScreenCapturer::CaptureError::errorDescription() const
{
    if (m_kind == Kind::noDisplay)
        return QVLocalized("capture.error.noDisplay", pointText(m_point));
    return QVLocalized("capture.error.encoding");
}

ScreenCapturer::ScreenCapturer(ScreenSource& source, const WindowSystem& windows)
    : m_source(source)
    , m_windows(windows)
{
}

void ScreenCapturer::prepare()
{
    m_displays = m_source.displays();
}

CapturedFrame ScreenCapturer::capture(QPointF point, const std::optional<QRectF>& cropTo)
{
    if (m_displays.empty())
        prepare();
    if (m_displays.empty())
        throw CaptureError::noDisplay(point);
    const DisplayInfo* display = displayContaining(point, m_displays);
    if (!display)
        display = &m_displays.front();
    const QImage image = m_source.grab(screenPixels(display->frame, display->scaleFactor));
    if (image.isNull())
        throw ScreenSourceError(QStringLiteral("The screen could not be read."));
    const CapturedFrame whole{image, display->id, display->frame, display->scaleFactor};
    if (cropTo) {
        // Unlike the live buffer's crop, an impossible cut gives the whole display.
        if (auto cut = LiveFrameBuffer::cropping(whole, *cropTo))
            return std::move(*cut);
    }
    return whole;
}

std::optional<QImage> ScreenCapturer::previewImage(quint32 windowID)
{
    std::optional<WindowInfo> window;
    for (const WindowInfo& candidate : m_windows.windows()) {
        if (candidate.id == windowID && candidate.isOnScreen)
            window = candidate;
    }
    if (!window)
        return std::nullopt;
    const std::vector<DisplayInfo> displays = m_source.displays();
    // The display under the window's middle, else the first.
    const DisplayInfo* home = displayContaining(window->frame.center(), displays);
    const double scale = home ? home->scaleFactor : displays.empty() ? 1.0 : displays.front().scaleFactor;
    const QRect area = screenPixels(window->frame, scale);
    // Only the part on a display can be read; the rest of the window stays black.
    QRect onScreen;
    for (const DisplayInfo& display : displays)
        onScreen = onScreen.united(screenPixels(display.frame, display.scaleFactor).intersected(area));
    if (onScreen.isEmpty())
        return std::nullopt;
    const QImage part = m_source.grab(onScreen);
    if (part.isNull())
        throw ScreenSourceError(QStringLiteral("The screen could not be read."));
    if (onScreen == area)
        return part;
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter(&picture).drawImage(onScreen.topLeft() - area.topLeft(), part);
    return picture;
}

QByteArray ScreenCapturer::pngData(const QImage& image)
{
    // A step waits for its screenshot's file.
    if (auto png = imagePNG(image, PNGEncoder::Urgency::awaited))
        return std::move(*png);
    throw CaptureError::encodingFailed();
}

} // namespace qv
