#pragma once

#include <QPointF>

#include <optional>
#include <utility>

namespace qv {

// Recognises left-button drags: a press followed by a release 6 points or more away, or by any
// movement that went that far while the button was down (sticky until the release).
struct DragTracker {
    static constexpr double threshold = 6.0;

    // Where the left button last went down; none while no press is pending.
    std::optional<QPointF> start;
    // The pointer has been `threshold` or more away from `start` while the button was down.
    bool exceededThreshold = false;

    void mouseDown(QPointF point);
    // A drag event during the press.
    void mouseDragged(QPointF point);
    // The release: the drag's start and end when it was one; ends the pending press either way.
    std::optional<std::pair<QPointF, QPointF>> mouseUp(QPointF point);
};

} // namespace qv
