#pragma once

#include "ActionTarget.h"

#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

namespace qv {

// What a capture asks of the desktop about the controls the user acts on. The program answers
// through the accessibility inspector (AXInspector); tests answer with what they set up. Main
// thread only.
class CaptureInspector {
public:
    virtual ~CaptureInspector() = default;

    // The control at a screen point, described now.
    virtual ActionTarget target(QPointF point) = 0;
    // The control that has the keyboard focus.
    virtual ActionTarget focusedTarget() = 0;
    virtual std::optional<QRectF> frontmostWindowFrame() = 0;
    // Focus sits in a password field.
    virtual bool isFocusedFieldSecure() = 0;
    // The frames of the password fields the user's application shows inside `area` (screen
    // points), whichever has the focus.
    virtual std::vector<QRectF> secureFieldFrames(const QRectF& area) = 0;

    // The desktop's accessibility inspector.
    static std::unique_ptr<CaptureInspector> system();
};

} // namespace qv
