#include "RedactionProposals.h"

#include <algorithm>
#include <utility>

namespace qv::RedactionProposals {

namespace {

constexpr double kCoveredShare = 0.8;
} // namespace

bool isSecureField(const ActionTarget& target)
{
    return target.subrole && *target.subrole == QLatin1StringView("AXSecureTextField");
}

Annotation proposal(const QRectF& region)
{
    return {.id = QUuid::createUuid(),
            .kind = AnnotationKind::redaction,
            .start = region.topLeft(),
            .end = region.bottomRight(),
            .text = {},
            .colorHex = 0xEC3013,
            .lineWidth = 6,
            .isFilled = false,
            .opacity = 1,
            .fontSize = 34,
            .requiresPrivacyReview = true};
}

bool isCovered(const QRectF& region, const std::vector<Annotation>& marks)
{
    const double area = region.width() * region.height();
    return std::any_of(marks.begin(), marks.end(), [&](const Annotation& mark) {
        if (mark.kind != AnnotationKind::redaction)
            return false;
        const QRectF overlap = mark.frame().intersected(region);
        return !overlap.isEmpty() && overlap.width() * overlap.height() >= kCoveredShare * area;
    });
}

std::vector<QRectF> secureFieldRegions(const CaptureStep& step)
{
    std::vector<QRectF> regions;
    const auto add = [&](const QRectF& frame) {
        const QRectF region = step.frameInImage(frame);
        if (std::find(regions.begin(), regions.end(), region) == regions.end())
            regions.push_back(region);
    };
    if (isSecureField(step.target) && step.target.elementFrame)
        add(*step.target.elementFrame);
    if (step.outcomeTarget && isSecureField(*step.outcomeTarget) && step.outcomeTarget->elementFrame)
        add(*step.outcomeTarget->elementFrame);
    // The other password fields the picture shows: a field that shows its text must not go out.
    for (const QRectF& frame : step.secureFieldFrames)
        add(frame);
    return regions;
}

void settleUnfinishedSearch(CaptureStep& step, std::optional<QSizeF> pictureSize)
{
    if (!std::exchange(step.isSecureFieldSearchUnfinished, false) || !step.screenshotFile)
        return;
    const QRectF picture(QPointF(0, 0), pictureSize.value_or(step.displayFrame.size() * step.scaleFactor));
    if (!picture.isEmpty() && !isCovered(picture, step.annotations))
        step.annotations.push_back(proposal(picture));
}

void markSecureFields(CaptureStep& step)
{
    if (!step.screenshotFile)
        return;
    for (const QRectF& region : secureFieldRegions(step)) {
        if (!region.isEmpty() && !isCovered(region, step.annotations))
            step.annotations.push_back(proposal(region));
    }
}

} // namespace qv::RedactionProposals
