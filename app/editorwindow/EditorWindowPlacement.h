#pragma once

#include <QPoint>
#include <QRect>

#include <optional>

namespace qv {

// Where a further editor window goes (the first one stands where WindowPlacement puts every main
// window): 28 points right of and below the frontmost visible editor window, then moved back inside
// the screen's visible area. A window larger than that area starts at its left and top edges, so
// that its title bar can always be reached.
namespace EditorWindowPlacement {

inline constexpr int cascadeOffset = 28;

QPoint cascaded(const QRect& referenceFrame);
QPoint keptInside(const QRect& frame, const QRect& visibleArea);

// Where the recording playback window of `size` goes beside its editor window: 12 points to its
// right, or to its left when the right side has no room (never past the area's left edge), with
// the top edges level unless that leaves the visible area. Without a screen, centred on the editor.
inline constexpr int playbackGap = 12;
QPoint besideEditor(QSize size, const QRect& editorFrame, const std::optional<QRect>& visibleArea);

} // namespace EditorWindowPlacement

} // namespace qv
