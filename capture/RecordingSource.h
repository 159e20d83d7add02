#pragma once

#include "CaptureTarget.h"
#include "ScreenSource.h"
#include "WindowSystem.h"

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <cstdint>
#include <optional>
#include <vector>

namespace qv {

// What the desktop offers a recording at its start: the displays, the windows on screen (front to
// back), the frontmost application, this process, the pointer and the main display.
struct ShareableContent {
    std::vector<DisplayInfo> displays;
    std::vector<WindowInfo> windows;
    std::optional<qint32> frontmostProcessID;
    qint32 ownProcessID = 0;
    std::optional<QPointF> pointer;
    std::optional<quint32> mainDisplayID;
};

// What a recording captures: a window (followed as it moves), a display, or a region of a display;
// sizes in screen points.
struct RecordingSource {
    std::optional<quint32> window;
    quint32 displayID = 0;
    QRectF frame; // the screen points captured at the start
    double scale = 1;
    std::optional<QRectF> sourceRect; // a region, relative to its display's top-left corner

    QSizeF pointSize() const { return frame.size(); }
    bool operator==(const RecordingSource&) const = default;
};

// The rules that choose what a recording captures and how large its movie is.
namespace RecordingSizing {

// Scale used where no display tells its own: X11 draws one pixel per point.
constexpr double fallbackScale = 1;
constexpr std::int64_t minimumBitRate = 6000000;
constexpr std::int64_t maximumBitRate = 24000000;
constexpr int maximumSide = 3840;

// Throws RecordingError::noWindow (window target without a window) or ::noDisplay.
RecordingSource source(CaptureTarget target, const std::optional<quint32>& selectedWindowID,
                       const std::optional<QRectF>& region, const ShareableContent& content);

// The frontmost application's first window on screen larger than 64 x 64 points, else the first
// such window of another process than this one.
std::optional<WindowInfo> frontmostWindow(const ShareableContent& content);

// Index of the display that overlaps the rectangle most (the earlier one on a tie, the first for a
// rectangle on none); none for no displays.
std::optional<std::size_t> mostOverlapping(const QRectF& rect, const std::vector<DisplayInfo>& displays);

// Even pixel sizes, the longer side at most 3840; a side below 2 pixels is raised to 2 first,
// and a side that the cap would shrink to nothing stays 2.
QSize outputDimensions(const QSizeF& points, double scale);

// Width x height x 30 / 7, within 6,000,000 ... 24,000,000 bits per second.
std::int64_t bitRate(const QSize& dimensions);

// The bit rate a capture would record at, before it starts, from the displays, the pointer, the
// main display and the selected window's present bounds; 24,000,000 when it cannot be told.
std::int64_t estimatedBitRate(CaptureTarget target, const std::optional<QRectF>& selectedWindowFrame,
                              const std::optional<QRectF>& region, const std::vector<DisplayInfo>& displays,
                              const std::optional<QPointF>& pointer, const std::optional<quint32>& mainDisplayID);

} // namespace RecordingSizing

} // namespace qv
