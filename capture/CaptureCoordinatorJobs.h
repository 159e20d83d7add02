#pragma once

// The capture coordinator's work in progress, shared by its source files only.
#include "CaptureCoordinator.h"

namespace qv {

// What a queued step carries from the moment of the input to its write.
struct CaptureCoordinator::StepJob {
    QUuid sessionID;
    QUuid stepID;
    int ordinal = 0;
    ActionKind kind = ActionKind::click;
    ActionTarget target;
    std::optional<QPointF> actionPoint;
    std::optional<TypingIntent> typingIntent;
    std::optional<QString> keyboardShortcut;
    QPointF grabPoint;
    QString title;
    QDateTime capturedAt;
    std::optional<double> recordingTime;
    quint64 generation = 0;
    quint64 typingRunsBefore = 0; // typing runs begun before the step

    // Learnt while the job runs.
    std::optional<std::uint32_t> displayID;
    QRectF displayFrame;
    double scaleFactor = 2;
    std::vector<QRectF> secureFieldFrames;
    std::optional<QString> screenshotFile;
    std::optional<ActionTarget> outcomeTarget;
    bool isOutcomeUnchangedConfirmed = false;
};

// A click step turning into a drag once the button was released elsewhere.
struct CaptureCoordinator::DragJob {
    QUuid stepID;
    QPointF startPoint;
    QPointF endPoint;

    // Learnt while the job runs.
    ActionTarget outcomeTarget{};
    std::optional<CapturedFrame> picture{}; // geometry of the new picture, once it is written
    std::vector<QRectF> secureFieldFrames{}; // the password fields the new picture shows
    std::optional<QString> screenshotFile{};
};

// The look at a step's outcome a moment after it was made. The coordinator holds the newest; the
// timer's task holds it weakly, so dropping it cancels the look.
struct CaptureCoordinator::PendingObservation {
    ScheduledTask timer;
    // Run once the look has been taken (finishing waits for it).
    std::function<void()> whenEnded;
};

} // namespace qv
