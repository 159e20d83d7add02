#pragma once

#include "CaptureStep.h"
#include "StepOutcomeEvidence.h"

#include <QRectF>

#include <optional>

namespace qv {

// How much of a step's picture changed, as measured by its caller.
struct VisualChangeObservation {
    std::optional<QRectF> changedRegion; // in the caller's pixels; absent when no region was found
    double changedPixelRatio;            // 0...1

    // Clamps the ratio into 0...1 (NaN gives 0).
    VisualChangeObservation(std::optional<QRectF> changedRegion, double changedPixelRatio);

    bool operator==(const VisualChangeObservation&) const = default;
};

// Decides what an action visibly did from the accessibility description before and after it, the
// capture-time confirmation that nothing changed, and the measured picture change. A plain value.
class OutcomeEvidenceClassifier {
public:
    // The smallest changed share that counts as a visible change, clamped into 0...1.
    explicit OutcomeEvidenceClassifier(double visibleChangeThreshold);

    double visibleChangeThreshold() const { return m_visibleChangeThreshold; }

    StepOutcomeEvidence classify(const CaptureStep& step, const VisualChangeObservation& visual) const;

private:
    double m_visibleChangeThreshold;
};

} // namespace qv
