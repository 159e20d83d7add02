#pragma once

#include <QPoint>
#include <QRect>

namespace qv {

// Where a new editor window goes: the first one in the middle of its screen, each further one 28
// points right of and below the frontmost visible editor window, then moved back inside the
// screen's visible area. A window larger than that area starts at its left and top edges, so that
// its title bar can always be reached.
namespace EditorWindowPlacement {

inline constexpr int cascadeOffset = 28;

QPoint centred(QSize size, const QRect& visibleArea);
QPoint cascaded(const QRect& referenceFrame);
QPoint keptInside(const QRect& frame, const QRect& visibleArea);

} // namespace EditorWindowPlacement

} // namespace qv
