#include "DragTracker.h"

#include <QLineF>

namespace qv {

namespace {

bool isFar(QPointF from, QPointF to)
{
    return QLineF(from, to).length() >= DragTracker::threshold;
}

} // namespace

void DragTracker::mouseDown(QPointF point)
{
    start = point;
    exceededThreshold = false;
}

void DragTracker::mouseDragged(QPointF point)
{
    if (start && !exceededThreshold)
        exceededThreshold = isFar(*start, point);
}

std::optional<std::pair<QPointF, QPointF>> DragTracker::mouseUp(QPointF point)
{
    std::optional<std::pair<QPointF, QPointF>> result;
    if (start && (exceededThreshold || isFar(*start, point)))
        result = std::pair{*start, point};
    start.reset();
    exceededThreshold = false;
    return result;
}

} // namespace qv
