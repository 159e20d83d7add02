#pragma once

// The capture coordinator's work in progress, shared by its source files only.
#include "CaptureCoordinator.h"

namespace qv {

// The longest a capture waits for a program to answer a question about its controls; then it goes
// on with what it knows. A program that does not answer at all is known as such sooner (each
// message waits at most 0.25 s); these limits leave a busy machine's programs time to answer.
namespace AnswerLimit {
using namespace std::chrono_literals;
// The control at a point or with the focus.
constexpr Scheduler::Duration control = 2s;
constexpr Scheduler::Duration passwordFields = 1s;
constexpr Scheduler::Duration passwordFieldsAgain = 2s;
constexpr Scheduler::Duration windowFrame = 1s;
// What a capture that ends still waits for, all its questions together.
constexpr Scheduler::Duration finishing = 300ms;
} // namespace AnswerLimit

// What a queued step carries from the moment of the input to its write.
struct CaptureCoordinator::StepJob {
    QUuid sessionID;
    QUuid stepID;
    int ordinal = 0;
    ActionKind kind = ActionKind::click;
    // Held to the control acted on once it is known, unless it was at the input.
    TargetRule targetRule;
    bool isTargetApplied = false;
    // Whether an answer described the target (else the window system did).
    bool isTargetAnswered = false;
    ActionTarget target;
    // What the window system told of the place at the input, for a control no answer describes: by
    // the time the question gives up, a dialog the click opened may cover the place.
    ActionTarget knownAtInput;
    std::optional<QPointF> actionPoint;
    std::optional<TypingIntent> typingIntent;
    std::optional<QString> keyboardShortcut;
    // Where the pointer was at the input, for a step that has no action point.
    QPointF pointer;
    QPointF grabPoint;
    // The screen as the input found it, for a step at a point: the program may have answered the
    // click (a menu closed, a page turned) before the question about its control did.
    std::optional<CapturedFrame> shownAtInput;
    std::optional<QString> title;
    QDateTime capturedAt;
    std::optional<double> recordingTime;
    quint64 generation = 0;
    quint64 typingRunsBefore = 0; // typing runs begun before the step

    // Learnt while the job runs.
    std::optional<std::uint32_t> displayID;
    QRectF displayFrame;
    double scaleFactor = 2;
    std::vector<QRectF> secureFieldFrames;
    bool isSecureFieldSearchUnfinished = false;
    std::optional<quint32> searchedWindow; // the window worked in when the fields were searched
    quint64 pageInputs = 0; // the capture's inputs that may change the page, when the step was queued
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
    std::optional<ActionTarget> outcomeTarget{};
    std::optional<CapturedFrame> picture{}; // geometry of the new picture, once it is written
    std::vector<QRectF> secureFieldFrames{}; // the password fields the new picture shows
    bool isSecureFieldSearchUnfinished = false;
    std::optional<QString> screenshotFile{};
};

// The look at a step's outcome a moment after it was made. The coordinator holds the newest; the
// timer's task holds it weakly, so dropping it cancels the look.
struct CaptureCoordinator::PendingObservation {
    ScheduledTask timer;
    // The look has been taken, or given up.
    bool hasEnded = false;
    // Run once it has (finishing waits for it).
    std::function<void()> whenEnded;

    void end()
    {
        hasEnded = true;
        if (auto ended = std::exchange(whenEnded, nullptr))
            ended();
    }
};

} // namespace qv
