#pragma once

#include "ActionDetails.h"
#include "ActionKind.h"
#include "ActionTarget.h"
#include "Annotation.h"
#include "Json.h"
#include "StepIntelligence.h"
#include "StepOutcomeEvidence.h"
#include "StepVisualEvidence.h"

#include <QDateTime>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace qv {

// One step of a guide. It lives in two spaces: screen points (displayFrame, actionPoint,
// dragEndPoint, the targets' frames) and the image pixels of its screenshot (customCrop, the
// click highlight, the marks). A screen point p becomes the pixel (p - displayFrame's smallest
// corner) * scaleFactor.
//
// Built with designated initialisers; every field has an initialiser so that any may be left out.
// A ring radius and line width left out follow the scale given (24 and 4.5 at the default scale 2).
// The kind, display and scale start as a manifest that leaves them out reads; the capture date
// starts invalid and must be set.
struct CaptureStep {
    QUuid id{};
    ActionKind kind = ActionKind::manual;
    ActionTarget target{};
    QDateTime capturedAt{};
    std::optional<double> recordingTime{}; // seconds into the session's recording
    std::optional<QString> screenshotFile{};
    std::optional<StepVisualEvidence> visualEvidence{};
    std::optional<StepOutcomeEvidence> outcomeEvidence{};
    std::uint32_t displayID = 0; // 0 when no display was identified
    QRectF displayFrame{};
    double scaleFactor = 2; // screenshot pixels per screen point
    std::optional<QPointF> actionPoint{};
    std::optional<QPointF> dragEndPoint{};
    std::optional<ScrollDirection> scrollDirection{};
    std::optional<double> scrollAmount{}; // signed; without a direction, positive means up
    std::optional<TypingIntent> typingIntent{};
    std::optional<QString> keyboardShortcut{}; // display text
    std::optional<ActionTarget> outcomeTarget{}; // the control as observed after the action
    // Every password field the accessibility tree showed inside the screenshot's area when it was
    // taken (screen points), the acted-on one or not: the picture must never show them readable.
    std::vector<QRectF> secureFieldFrames{};
    // The search for those fields did not finish (a program that did not answer in time): the list
    // may lack some, so no picture of the step goes out until that is settled.
    bool isSecureFieldSearchUnfinished = false;
    bool isOutcomeUnchangedConfirmed = false;
    QString title{};
    QString caption{};
    bool isSkipped = false;
    std::optional<StepIntelligence> intelligence{};
    bool isFramed = true;
    std::int64_t framingTightness = 3; // 1 (loosest) to 5; the renderer clamps other values
    std::optional<QRectF> customCrop{}; // takes precedence over framing
    bool showsClickHighlight = true;
    std::uint32_t clickHighlightColorHex = Annotation::defaultColorHex;
    double clickHighlightRadius = clickHighlightRadiusFor(scaleFactor);
    double clickHighlightLineWidth = clickHighlightLineWidthFor(scaleFactor);
    std::optional<QPointF> clickHighlightPoint{}; // placed by the author; else the ring sits on the action point
    std::vector<Annotation> annotations{}; // in drawing order, the last on top

    // The ring that suits a screenshot at this scale (taken as at least 0.01).
    static double clickHighlightRadiusFor(double scaleFactor);
    static double clickHighlightLineWidthFor(double scaleFactor);

    // A note or section: only a title and a caption; callers pass no other kind.
    static CaptureStep textBlock(ActionKind kind, QString title, QString caption, QUuid id);

    std::optional<QPointF> actionPointInImage() const;
    std::optional<QPointF> dragEndPointInImage() const;
    std::optional<QRectF> elementFrameInImage() const;
    // A rectangle in screen points as the screenshot's pixels.
    QRectF frameInImage(const QRectF& screenFrame) const;

    // The ring's centre, whether or not it is shown.
    std::optional<QPointF> clickHighlightCenterInImage() const;
    bool hasVisibleClickHighlight() const;
    // Whether a pixel lies on or inside the ring grown by the tolerance; negative radius and
    // tolerance count as 0.
    bool clickHighlightContains(QPointF point, double tolerance) const;

    std::optional<DragSummary> dragSummary() const;
    std::optional<ScrollSummary> scrollSummary() const;

    // The step for its picture drawn at `factor` times the stored pixel size: every image-space
    // value and the scale are multiplied, screen points stay. A factor that is not finite and
    // greater than 0, or exactly 1, returns the step as it is.
    CaptureStep scaled(double factor) const;

    // The author has edited the step's texts or decision: planners leave it as it is.
    bool isAuthored() const;
    // The step's intelligence, or a bare one when it has none, marked as the author's with `reason`.
    StepIntelligence attributedToAuthor(const QString& reason) const;

    // Redactions proposed automatically that the author has not confirmed yet.
    std::vector<Annotation> pendingPrivacyRedactions() const;

    // Lenient at this level (absent keys and an unknown kind take defaults), strict inside the
    // nested records and for the scroll direction and typing intent.
    static CaptureStep fromJson(const json::Value& value, const json::CodingPath& path = {});
    json::Value toJson() const;

    bool operator==(const CaptureStep&) const = default;
};

} // namespace qv
