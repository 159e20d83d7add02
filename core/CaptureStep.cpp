#include "CaptureStep.h"

#include "SessionDateCoding.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {

namespace {

// The one mapping from screen points to the screenshot's pixels.
QPointF inImage(QPointF screenPoint, const CaptureStep& step)
{
    return (screenPoint - step.displayFrame.normalized().topLeft()) * step.scaleFactor;
}

double atLeastOneHundredth(double scaleFactor)
{
    return scaleFactor > 0.01 ? scaleFactor : 0.01;
}

double positiveOrZero(double value)
{
    return value > 0 ? value : 0;
}

bool isRingKind(ActionKind kind)
{
    return kind != ActionKind::typing && kind != ActionKind::manual;
}

} // namespace

double CaptureStep::clickHighlightRadiusFor(double scaleFactor)
{
    return 12 * atLeastOneHundredth(scaleFactor);
}

double CaptureStep::clickHighlightLineWidthFor(double scaleFactor)
{
    return 2.25 * atLeastOneHundredth(scaleFactor);
}

CaptureStep CaptureStep::textBlock(ActionKind kind, QString title, QString caption, QUuid id)
{
    Q_ASSERT(!isCaptured(kind));
    return {
        .id = id,
        .kind = kind,
        .capturedAt = QDateTime::currentDateTimeUtc(),
        .displayID = 0,
        .scaleFactor = 1,
        .title = std::move(title),
        .caption = std::move(caption),
        .isFramed = false,
        .showsClickHighlight = false,
    };
}

std::optional<QPointF> CaptureStep::actionPointInImage() const
{
    if (!actionPoint)
        return std::nullopt;
    return inImage(*actionPoint, *this);
}

std::optional<QPointF> CaptureStep::dragEndPointInImage() const
{
    if (!dragEndPoint)
        return std::nullopt;
    return inImage(*dragEndPoint, *this);
}

std::optional<QRectF> CaptureStep::elementFrameInImage() const
{
    if (!target.elementFrame)
        return std::nullopt;
    return frameInImage(*target.elementFrame);
}

QRectF CaptureStep::frameInImage(const QRectF& screenFrame) const
{
    const QRectF frame = screenFrame.normalized();
    return QRectF(inImage(frame.topLeft(), *this), frame.size() * scaleFactor);
}

std::optional<QPointF> CaptureStep::clickHighlightCenterInImage() const
{
    if (clickHighlightPoint)
        return clickHighlightPoint;
    return actionPointInImage();
}

bool CaptureStep::hasVisibleClickHighlight() const
{
    return showsClickHighlight && isRingKind(kind) && (clickHighlightPoint || actionPoint);
}

bool CaptureStep::isAuthored() const
{
    return intelligence && intelligence->source == IntelligenceSource::author;
}

StepIntelligence CaptureStep::attributedToAuthor(const QString& reason) const
{
    return intelligence
        .value_or(StepIntelligence(IntelligenceSource::author, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}))
        .attributedToAuthor(reason);
}

bool CaptureStep::clickHighlightContains(QPointF point, double tolerance) const
{
    if (!hasVisibleClickHighlight())
        return false;
    const QPointF delta = point - *clickHighlightCenterInImage();
    return std::sqrt(delta.x() * delta.x() + delta.y() * delta.y())
        <= positiveOrZero(clickHighlightRadius) + positiveOrZero(tolerance);
}

std::optional<DragSummary> CaptureStep::dragSummary() const
{
    if (kind != ActionKind::drag || !actionPoint || !dragEndPoint)
        return std::nullopt;
    const double dx = dragEndPoint->x() - actionPoint->x();
    const double dy = dragEndPoint->y() - actionPoint->y();
    if (dx == 0 && dy == 0)
        return std::nullopt;
    const double degrees = std::atan2(dy, dx) * 180 / std::numbers::pi;
    const double width = std::abs(displayFrame.width());
    const double height = std::abs(displayFrame.height());
    const double diagonal = std::max(1.0, std::sqrt(width * width + height * height));
    const double ratio = std::sqrt(dx * dx + dy * dy) / diagonal;
    return DragSummary{DragSummary::directionForAngle(degrees), DragSummary::distanceForRatio(ratio)};
}

std::optional<ScrollSummary> CaptureStep::scrollSummary() const
{
    if (kind != ActionKind::scroll || !scrollAmount || *scrollAmount == 0 || std::isnan(*scrollAmount))
        return std::nullopt;
    const ScrollDirection direction =
        scrollDirection.value_or(*scrollAmount > 0 ? ScrollDirection::up : ScrollDirection::down);
    return ScrollSummary{direction, ScrollSummary::distanceForAmount(*scrollAmount)};
}

CaptureStep CaptureStep::scaled(double factor) const
{
    CaptureStep result = *this;
    // Infinity would pass "greater than 0" and then poison every image-space value.
    if (!std::isfinite(factor) || factor <= 0 || factor == 1)
        return result;
    result.scaleFactor *= factor;
    if (customCrop) {
        const QRectF crop = customCrop->normalized();
        result.customCrop = QRectF(crop.topLeft() * factor, crop.size() * factor);
    }
    result.clickHighlightRadius *= factor;
    result.clickHighlightLineWidth *= factor;
    if (clickHighlightPoint)
        result.clickHighlightPoint = *clickHighlightPoint * factor;
    for (Annotation& annotation : result.annotations)
        annotation = annotation.scaled(factor);
    return result;
}

std::vector<Annotation> CaptureStep::pendingPrivacyRedactions() const
{
    std::vector<Annotation> pending;
    std::copy_if(annotations.begin(), annotations.end(), std::back_inserter(pending), [](const Annotation& mark) {
        return mark.kind == AnnotationKind::redaction && mark.requiresPrivacyReview;
    });
    return pending;
}

CaptureStep CaptureStep::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    const CaptureStep defaults;
    // The ring's defaults follow the scale as read, so the scale is read first.
    const double scaleFactor = reader.optional<double>(QStringLiteral("scaleFactor"), defaults.scaleFactor);
    return {
        .id = reader.required<QUuid>(QStringLiteral("id")),
        .kind = reader.lenient(QStringLiteral("kind"), defaults.kind),
        .target = reader.optional<ActionTarget>(QStringLiteral("target"), defaults.target),
        .capturedAt = reader.optional<QDateTime>(QStringLiteral("capturedAt"), &SessionDateCoding::decode)
                          .value_or(QDateTime::currentDateTimeUtc()),
        .recordingTime = reader.optional<double>(QStringLiteral("recordingTime")),
        .screenshotFile = reader.optional<QString>(QStringLiteral("screenshotFile")),
        .visualEvidence = reader.optional<StepVisualEvidence>(QStringLiteral("visualEvidence")),
        .outcomeEvidence = reader.optional<StepOutcomeEvidence>(QStringLiteral("outcomeEvidence")),
        .displayID = reader.optional<std::uint32_t>(QStringLiteral("displayID"), defaults.displayID),
        .displayFrame = reader.optional<QRectF>(QStringLiteral("displayFrame"), defaults.displayFrame),
        .scaleFactor = scaleFactor,
        .actionPoint = reader.optional<QPointF>(QStringLiteral("actionPoint")),
        .dragEndPoint = reader.optional<QPointF>(QStringLiteral("dragEndPoint")),
        .scrollDirection = reader.optional<ScrollDirection>(QStringLiteral("scrollDirection")),
        .scrollAmount = reader.optional<double>(QStringLiteral("scrollAmount")),
        .typingIntent = reader.optional<TypingIntent>(QStringLiteral("typingIntent")),
        .keyboardShortcut = reader.optional<QString>(QStringLiteral("keyboardShortcut")),
        .outcomeTarget = reader.optional<ActionTarget>(QStringLiteral("outcomeTarget")),
        .secureFieldFrames = reader.optional<std::vector<QRectF>>(QStringLiteral("secureFieldFrames"),
                                                                  defaults.secureFieldFrames),
        .isSecureFieldSearchUnfinished = reader.optional<bool>(QStringLiteral("isSecureFieldSearchUnfinished"),
                                                               defaults.isSecureFieldSearchUnfinished),
        .isOutcomeUnchangedConfirmed = reader.optional<bool>(QStringLiteral("isOutcomeUnchangedConfirmed"),
                                                             defaults.isOutcomeUnchangedConfirmed),
        .title = reader.optional<QString>(QStringLiteral("title"), defaults.title),
        .caption = reader.optional<QString>(QStringLiteral("caption"), defaults.caption),
        .isSkipped = reader.optional<bool>(QStringLiteral("isSkipped"), defaults.isSkipped),
        .intelligence = reader.optional<StepIntelligence>(QStringLiteral("intelligence")),
        .isFramed = reader.optional<bool>(QStringLiteral("isFramed"), defaults.isFramed),
        .framingTightness = reader.optional<std::int64_t>(QStringLiteral("framingTightness"), defaults.framingTightness),
        .customCrop = reader.optional<QRectF>(QStringLiteral("customCrop")),
        .showsClickHighlight = reader.optional<bool>(QStringLiteral("showsClickHighlight"), defaults.showsClickHighlight),
        .clickHighlightColorHex =
            reader.optional<std::uint32_t>(QStringLiteral("clickHighlightColorHex"), defaults.clickHighlightColorHex),
        .clickHighlightRadius =
            reader.optional<double>(QStringLiteral("clickHighlightRadius"), clickHighlightRadiusFor(scaleFactor)),
        .clickHighlightLineWidth = reader.optional<double>(QStringLiteral("clickHighlightLineWidth"),
                                                           clickHighlightLineWidthFor(scaleFactor)),
        .clickHighlightPoint = reader.optional<QPointF>(QStringLiteral("clickHighlightPoint")),
        .annotations = reader.optional<std::vector<Annotation>>(QStringLiteral("annotations"), defaults.annotations),
    };
}

json::Value CaptureStep::toJson() const
{
    json::ObjectWriter writer;
    writer.set(QStringLiteral("id"), id)
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("target"), target)
        .setValue(QStringLiteral("capturedAt"), SessionDateCoding::encode(capturedAt))
        .setIfPresent(QStringLiteral("recordingTime"), recordingTime)
        .setIfPresent(QStringLiteral("screenshotFile"), screenshotFile)
        .setIfPresent(QStringLiteral("visualEvidence"), visualEvidence)
        .setIfPresent(QStringLiteral("outcomeEvidence"), outcomeEvidence)
        .set(QStringLiteral("displayID"), displayID)
        .set(QStringLiteral("displayFrame"), displayFrame)
        .set(QStringLiteral("scaleFactor"), scaleFactor)
        .setIfPresent(QStringLiteral("actionPoint"), actionPoint)
        .setIfPresent(QStringLiteral("dragEndPoint"), dragEndPoint)
        .setIfPresent(QStringLiteral("scrollDirection"), scrollDirection)
        .setIfPresent(QStringLiteral("scrollAmount"), scrollAmount)
        .setIfPresent(QStringLiteral("typingIntent"), typingIntent)
        .setIfPresent(QStringLiteral("keyboardShortcut"), keyboardShortcut)
        .setIfPresent(QStringLiteral("outcomeTarget"), outcomeTarget)
        .set(QStringLiteral("isOutcomeUnchangedConfirmed"), isOutcomeUnchangedConfirmed)
        .set(QStringLiteral("title"), title)
        .set(QStringLiteral("caption"), caption)
        .set(QStringLiteral("isSkipped"), isSkipped)
        .setIfPresent(QStringLiteral("intelligence"), intelligence)
        .set(QStringLiteral("isFramed"), isFramed)
        .set(QStringLiteral("framingTightness"), framingTightness)
        .setIfPresent(QStringLiteral("customCrop"), customCrop)
        .set(QStringLiteral("showsClickHighlight"), showsClickHighlight)
        .set(QStringLiteral("clickHighlightColorHex"), clickHighlightColorHex)
        .set(QStringLiteral("clickHighlightRadius"), clickHighlightRadius)
        .set(QStringLiteral("clickHighlightLineWidth"), clickHighlightLineWidth)
        .setIfPresent(QStringLiteral("clickHighlightPoint"), clickHighlightPoint)
        .set(QStringLiteral("annotations"), annotations);
    if (!secureFieldFrames.empty())
        writer.set(QStringLiteral("secureFieldFrames"), secureFieldFrames);
    if (isSecureFieldSearchUnfinished)
        writer.set(QStringLiteral("isSecureFieldSearchUnfinished"), true);
    return writer;
}

} // namespace qv
