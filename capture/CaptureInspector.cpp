#include "CaptureInspector.h"

#include "AXInspector.h"

namespace qv {
namespace {

class AccessibilityCaptureInspector final : public CaptureInspector {
public:
    ActionTarget target(QPointF point) override { return m_inspector.target(point); }
    ActionTarget focusedTarget() override { return m_inspector.focusedTarget(); }
    std::optional<QRectF> frontmostWindowFrame() override { return m_inspector.frontmostWindowFrame(); }
    bool isFocusedFieldSecure() override { return m_inspector.isFocusedFieldSecure(); }
    std::vector<QRectF> secureFieldFrames(const QRectF& area) override { return m_inspector.secureFieldFrames(area); }

private:
    AXInspector m_inspector;
};

} // namespace

std::unique_ptr<CaptureInspector> CaptureInspector::system()
{
    return std::make_unique<AccessibilityCaptureInspector>();
}

} // namespace qv
