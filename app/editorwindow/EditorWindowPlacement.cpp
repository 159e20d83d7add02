#include "EditorWindowPlacement.h"

#include <algorithm>

namespace qv::EditorWindowPlacement {

QPoint cascaded(const QRect& referenceFrame)
{
    return referenceFrame.topLeft() + QPoint(cascadeOffset, cascadeOffset);
}

QPoint keptInside(const QRect& frame, const QRect& visibleArea)
{
    // Past the right or bottom edge first, then not before the left or top edge, which wins.
    const int x = std::max(visibleArea.left(), std::min(frame.left(), visibleArea.left() + visibleArea.width() - frame.width()));
    const int y = std::max(visibleArea.top(), std::min(frame.top(), visibleArea.top() + visibleArea.height() - frame.height()));
    return QPoint(x, y);
}

QPoint besideEditor(QSize size, const QRect& editorFrame, const std::optional<QRect>& visibleArea)
{
    if (!visibleArea)
        return QPoint(editorFrame.left() + (editorFrame.width() - size.width()) / 2,
                      editorFrame.top() + (editorFrame.height() - size.height()) / 2);
    const QRect& area = *visibleArea;
    const int areaRight = area.left() + area.width();
    int x = editorFrame.left() + editorFrame.width() + playbackGap;
    if (areaRight < x + size.width())
        x = std::max(area.left(), editorFrame.left() - size.width() - playbackGap);
    const int y = std::max(area.top(), std::min(area.top() + area.height() - size.height(), editorFrame.top()));
    return QPoint(x, y);
}

} // namespace qv::EditorWindowPlacement
