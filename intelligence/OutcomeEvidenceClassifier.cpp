#include "OutcomeEvidenceClassifier.h"

#include "ControlIdentity.h"
#include "EvidenceValues.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// A state known before the action that is unknown or different afterwards.
bool stateChanged(const std::optional<bool>& before, const std::optional<bool>& after)
{
    return before && (!after || *after != *before);
}

// Another application or window.
bool changedDestination(const ActionTarget& before, const ActionTarget& after)
{
    return otherApplication(before, after) || knownAndDifferent(before.windowTitle, after.windowTitle);
}

} // namespace

VisualChangeObservation::VisualChangeObservation(std::optional<QRectF> changedRegion, double changedPixelRatio)
    : changedRegion(changedRegion), changedPixelRatio(clampedToUnitRange(changedPixelRatio))
{
}

OutcomeEvidenceClassifier::OutcomeEvidenceClassifier(double visibleChangeThreshold)
    : m_visibleChangeThreshold(clampedToUnitRange(visibleChangeThreshold))
{
}

StepOutcomeEvidence OutcomeEvidenceClassifier::classify(const CaptureStep& step,
                                                        const VisualChangeObservation& visual) const
{
    const double ratio = visual.changedPixelRatio;
    const bool belowThreshold = ratio < m_visibleChangeThreshold;
    const bool visibleChange = visual.changedRegion && !belowThreshold;
    const std::optional<ActionTarget>& after = step.outcomeTarget;

    std::vector<OutcomeEvidenceSource> sources;
    if (after)
        sources.push_back(OutcomeEvidenceSource::accessibility);
    // A ratio below the threshold is itself visual evidence of no change; only a large ratio
    // without a region supports nothing.
    if (visibleChange || belowThreshold)
        sources.push_back(OutcomeEvidenceSource::visual);

    OutcomeEvidenceKind kind;
    double confidence;
    if (after && sameControl(step.target, *after)
        && (stateChanged(step.target.isSelected, after->isSelected)
            || stateChanged(step.target.isExpanded, after->isExpanded))) {
        kind = OutcomeEvidenceKind::controlStateChanged;
        confidence = visibleChange ? 0.99 : 0.96;
    } else if (after && changedDestination(step.target, *after)) {
        kind = OutcomeEvidenceKind::navigation;
        confidence = visibleChange ? 0.98 : 0.94;
    } else if (visibleChange) {
        kind = OutcomeEvidenceKind::visualChange;
        confidence = std::min(0.92, 0.72 + 0.25 * std::sqrt(ratio));
    } else if (step.isOutcomeUnchangedConfirmed) {
        kind = OutcomeEvidenceKind::noVisibleChange;
        confidence = after ? 0.96 : 0.78;
    } else {
        kind = OutcomeEvidenceKind::inconclusive;
        confidence = after ? 0.5 : 0.35;
    }
    return StepOutcomeEvidence(kind, visual.changedRegion, ratio, std::move(sources), confidence);
}

} // namespace qv
