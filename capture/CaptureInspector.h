#pragma once

#include "ActionTarget.h"
#include "SecureFieldSearch.h"

#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

namespace qv {

// What a capture asks of the desktop about the controls the user acts on. The program answers
// through the accessibility inspector (AXInspector); tests answer with what they set up. Its
// questions are asked on the thread its InspectorThread runs them on, one at a time; knownTarget()
// asks no program and serves the window thread.
class CaptureInspector {
public:
    virtual ~CaptureInspector() = default;

    // The control at a screen point, described now; none when the program there did not answer.
    virtual std::optional<ActionTarget> target(QPointF point) = 0;
    // The control that has the keyboard focus.
    virtual ActionTarget focusedTarget() = 0;
    virtual std::optional<QRectF> frontmostWindowFrame() = 0;
    // The frames of the password fields the user's application shows inside `area` (screen
    // points), whichever has the focus, and whether the search finished in the walk's time.
    virtual SecureFieldSearch secureFieldFrames(const QRectF& area, SecureFieldWalk walk) = 0;

    // What the window system alone tells of a place, asking no program: the application and the
    // title of the window at the point, or of the window worked in without one. For an action
    // whose control no answer described in time.
    virtual ActionTarget knownTarget(std::optional<QPointF> point) = 0;

    // The desktop's accessibility inspector, asked on InspectorThread::system().
    static std::unique_ptr<CaptureInspector> system();
};

} // namespace qv
