#pragma once

#include "CaptureSession.h"
#include "Json.h"

#include <QJsonObject>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <functional>

namespace qv::test {

inline QJsonValue parseJson(const char* text)
{
    return json::parse(QByteArray(text));
}

inline QDateTime utcDate(int year, int month, int day, int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc());
}

// Whether decoding fails with a decoding error.
inline bool failsToDecode(const std::function<void()>& decode)
{
    try {
        decode();
    } catch (const json::DecodingError&) {
        return true;
    }
    return false;
}

// The keys an encoded object holds.
inline QStringList keysOf(const QJsonValue& value)
{
    QStringList keys = value.toObject().keys();
    keys.sort();
    return keys;
}

// A step with every field set to something other than its default.
inline CaptureStep fullyFilledStep()
{
    const QUuid stepID = QUuid::fromString(u"6F9619FF-8B86-D011-B42D-00C04FC964FF");
    return {
        .id = stepID,
        .kind = ActionKind::drag,
        .target = {.label = "Save", .role = "AXButton", .roleDescription = "button", .identifier = "save",
                   .help = "Saves the file", .subrole = "AXStandard", .isEnabled = true, .isSelected = false,
                   .isExpanded = false, .ancestryLabels = {"Toolbar", "Window"}, .appName = "Editor",
                   .bundleID = "org.example.editor", .windowTitle = "notes.txt",
                   .elementFrame = QRectF(10.5, 20, 30, 40)},
        .capturedAt = utcDate(2026, 3, 9, 14, 5, 7, 250),
        .recordingTime = 12.5,
        .screenshotFile = "step-0001.png",
        .visualEvidence = StepVisualEvidence{
            .before = VisualEvidenceFrame("a-before.png", 12.25, VisualEvidenceSource::recording, 0.5),
            .after = VisualEvidenceFrame("a-after.png", 12.75, VisualEvidenceSource::liveBuffer, 0.75),
            .stable = VisualEvidenceFrame("a-stable.png", 13.5, VisualEvidenceSource::recording, 1)},
        .outcomeEvidence = StepOutcomeEvidence(OutcomeEvidenceKind::visualChange, QRectF(1, 2, 3, 4), 0.25,
                                               {OutcomeEvidenceSource::visual}, 0.5),
        .displayID = 4294967295U,
        .displayFrame = QRectF(-1920, 0, 1920, 1080),
        .scaleFactor = 1.5,
        .actionPoint = QPointF(-100.25, 50),
        .dragEndPoint = QPointF(-50, 80.5),
        .scrollDirection = ScrollDirection::down,
        .scrollAmount = -3.5,
        .typingIntent = TypingIntent::delete_,
        .keyboardShortcut = QString::fromUtf8("⌘S"),
        .outcomeTarget = ActionTarget{.label = "Saved", .ancestryLabels = {}},
        .secureFieldFrames = {QRectF(70, 90, 180, 24)},
        .isSecureFieldSearchUnfinished = true,
        .isOutcomeUnchangedConfirmed = true,
        .title = "Drag the file",
        .caption = "Drop it on the folder.",
        .isSkipped = true,
        .intelligence = StepIntelligence(IntelligenceSource::cloud, 0.4, "Kept", "the file", "it moved",
                                         StepFlowRelation{StepFlowRelationKind::duplicates, stepID},
                                         {IntelligenceEvidenceSource::modelInference}),
        .isFramed = false,
        .framingTightness = 5,
        .customCrop = QRectF(5, 6, 700, 800),
        .showsClickHighlight = false,
        .clickHighlightColorHex = 0x00FF00,
        .clickHighlightRadius = 18,
        .clickHighlightLineWidth = 3,
        .clickHighlightPoint = QPointF(300, 200),
        .annotations = {Annotation{.id = QUuid::fromString(u"00000000-0000-4000-8000-000000000001"),
                                   .kind = AnnotationKind::badge,
                                   .start = QPointF(1, 2),
                                   .end = QPointF(3, 4),
                                   .text = "7",
                                   .colorHex = 0x123456,
                                   .lineWidth = 2,
                                   .isFilled = true,
                                   .opacity = 0.5,
                                   .fontSize = 20,
                                   .requiresPrivacyReview = true}},
    };
}

} // namespace qv::test
