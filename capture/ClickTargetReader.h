#pragma once

#include "ActionTarget.h"
#include "PendingTarget.h"
#include "Scheduler.h"
#include "WindowSystem.h"

#include <QPointF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

// Reads the control that a press lands on as early as it can be known. Programs react to a press
// (a drop-down opens its list over itself, a check box turns on) or to a quick click (a dialog
// closes) before an accessibility query can answer, so the control under a resting pointer is read
// ahead of time: once the pointer has settled, and again every `refresh` while it rests and nothing
// else happens (after `settle` when the reading found no control). What a press says of its control
// comes from the newest reading at that place that began before the press and was answered (else the
// one under way), when it is not older than two refreshes; the control's state (selected,
// checked, expanded) only from one that was answered before the press, since a state read later
// may already be the one the press made. Without such a reading the press is read at once, and its
// state is not known. A reading answered after the press that found its control in an application
// window the press opened (a dialog now over the place; popups are not told apart) names nothing,
// and the press stays without a control. Readings are asked through `read` and answered later on
// another thread (or at once); a reading the program does not begin to answer within `answerLimit`
// finds nothing, one it is still answering then (a busy machine) is waited for `answerPatience`
// longer, and a press waits for its answer at most as long as both. The window thread only; the
// timers run on the given scheduler.
//
// Use: feed it every pointer move (pointerMoved) and every key or scroll (otherInput); at a mouse
// press, before any other work, call targetAtPress with the press's point and the time the listener
// saw it (InputEvent::MouseDown::time). restingTarget gives a hover dwell the same description.
class ClickTargetReader {
public:
    // One reading: what it found (none when the program did not answer, or not in time), and when
    // it began and was answered on the scheduler's clock.
    struct Answer {
        std::optional<ActionTarget> target;
        Scheduler::TimePoint askedAt;
        Scheduler::TimePoint answeredAt;
    };
    // Asks for the control at a point; `answered` gets the answer within `deadline`, or within
    // `patience` more while the program is still answering; maybe at once.
    using Read = std::function<void(QPointF point, Scheduler::Duration deadline, Scheduler::Duration patience,
                                    std::function<void(Answer)> answered)>;
    // A reading answered at once on the calling thread by `describe` (none: no answer), timed on
    // `clock`: for a reader that asks the accessibility interface on its own thread.
    static Read readingAtOnce(std::function<std::optional<ActionTarget>(QPointF)> describe, const Scheduler& clock);

    struct Timing {
        // How long the pointer must stay before the control under it is read.
        Scheduler::Duration settle = std::chrono::milliseconds(200);
        // How often the reading is repeated while the pointer rests.
        Scheduler::Duration refresh = std::chrono::seconds(1);
        // After resting this long the pointer is no longer watched (a press then reads at once).
        Scheduler::Duration restLimit = std::chrono::seconds(60);
        // The longest a reading waits for the program to answer.
        Scheduler::Duration answerLimit = std::chrono::seconds(2);
        // How much longer a reading the program is still answering is waited for.
        Scheduler::Duration answerPatience = std::chrono::seconds(4);
        // Moves within this distance (points) keep the pointer resting.
        double radius = 4;
    };

    // The application windows the window system knows now (not its popups), asking no program.
    using Windows = std::function<std::vector<WindowInfo>()>;

    ClickTargetReader(Read read, Scheduler& scheduler);
    ClickTargetReader(Read read, Scheduler& scheduler, Timing timing, Windows windows = {});

    void pointerMoved(QPointF point);
    // A key press or a scroll: what lies under the pointer may change.
    void otherInput();
    // The control a press at `point`, seen by the listener at `pressedAt`, was made on, as it becomes
    // known. A time of zero (unknown) stands for now.
    std::shared_ptr<PendingTarget> targetAtPress(QPointF point, Scheduler::TimePoint pressedAt = {});
    // The description of the control under the resting pointer, when it was read at this place and
    // is current.
    std::optional<ActionTarget> restingTarget(QPointF point) const;
    // Forgets the pointer and stops reading (a capture ended or paused).
    void reset();

private:
    struct Reading {
        QPointF point;
        std::optional<Answer> answer; // none while under way
        // Presses waiting for it to be answered.
        std::vector<std::function<void(const Answer&)>> waiting;
    };

    bool isNear(QPointF a, QPointF b) const;
    // Whether the answer names the control of a press at `point` seen at `at`.
    bool names(const Reading& reading, const Answer& answer, QPointF point, Scheduler::TimePoint at) const;
    void restAt(QPointF point);
    void readResting();
    // Settles the press's target from a fresh reading at the point.
    void readAtPress(const std::shared_ptr<PendingTarget>& target, QPointF point, Scheduler::TimePoint pressedAt,
                     std::vector<WindowInfo> shownAtPress);
    // What a reading answered after the press at `pressedAt` tells of its control.
    std::optional<ActionTarget> answeredLate(const Answer& answer, Scheduler::TimePoint pressedAt,
                                             const std::vector<WindowInfo>& shownAtPress) const;

    Read m_read;
    Windows m_windows;
    Scheduler& m_scheduler;
    Timing m_timing;
    std::optional<QPointF> m_anchor;
    Scheduler::TimePoint m_restingSince;
    // The newest reading of the resting pointer, answered or under way, and the newest answered.
    std::shared_ptr<Reading> m_reading;
    std::shared_ptr<Reading> m_answered;
    ScheduledTask m_nextRead;
};

} // namespace qv
