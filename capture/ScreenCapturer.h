#pragma once

#include "CapturedFrame.h"
#include "Error.h"
#include "ScreenSource.h"
#include "WindowSystem.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

namespace qv {

// Single screenshots: of the display under a point (cropped to a window or region when possible)
// and previews of one window for the capture sheet. The program's own windows are painted over and
// the pointer is never drawn.
class ScreenCapturer {
public:
    class CaptureError : public Error {
    public:
        enum class Kind { noDisplay, encodingFailed };

        static CaptureError noDisplay(QPointF point);
        static CaptureError encodingFailed();

        Kind kind() const { return m_kind; }
        QPointF point() const { return m_point; }
        // "capture.error.noDisplay" with the point as "(120.0, 45.5)", or "capture.error.encoding".
        QString errorDescription() const override;

    private:
        CaptureError(Kind kind, QPointF point) : m_kind(kind), m_point(point) {}

        Kind m_kind;
        QPointF m_point;
    };

    explicit ScreenCapturer(ScreenSource& source = ScreenSource::system(),
                            const WindowSystem& windows = WindowSystem::system());

    // Reads the display list again.
    void prepare();
    const std::vector<DisplayInfo>& displays() const { return m_displays; }

    // The display under the point (the first display when none is), cut to `cropTo` when that
    // overlaps it by more than 16 points each way; else the whole display. Prepares first while no
    // display is known. Throws CaptureError::noDisplay without any display, ScreenSourceError when
    // the screen cannot be read.
    CapturedFrame capture(QPointF point, const std::optional<QRectF>& cropTo);

    // The window's full picture at its display's pixel size; none when it is not on screen. X11
    // keeps no picture of a covered window, so what lies on top of it shows too.
    std::optional<QImage> previewImage(quint32 windowID);

    // PNG bytes of any image, through the fast encoder (PNGEncoder); throws CaptureError::encodingFailed.
    static QByteArray pngData(const QImage& image);

private:
    ScreenSource& m_source;
    const WindowSystem& m_windows;
    std::vector<DisplayInfo> m_displays;
};

} // namespace qv
