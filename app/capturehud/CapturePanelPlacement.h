#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where the capture-time panels stand: at the top-right corner of the primary screen's available
// area (the screen less panels and docks), the HUD 20 points below its top, the live document 72
// points below it, so that it hangs 12 points under the 40-point HUD with the right edges aligned.
namespace qv::CapturePanelPlacement {

inline constexpr int rightInset = 20;
inline constexpr int hudTop = 20;
inline constexpr int liveDocumentTop = 72;

// The top-left corner of a window of `frameSize` whose right edge stands `rightInset` points in
// from the right edge of `area` and whose top edge stands `top` points below its top.
QPoint topRight(const QRect& area, QSize frameSize, int top);

// The primary screen's available area; none without a screen.
std::optional<QRect> mainScreenArea();

} // namespace qv::CapturePanelPlacement
