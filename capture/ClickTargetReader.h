#pragma once

#include "ActionTarget.h"
#include "Scheduler.h"

#include <QPointF>

#include <functional>
#include <optional>

namespace qv {

// Reads the control that a press lands on as early as it can be known. Programs react to a press
// (a drop-down opens its list over itself) or to a quick click (a dialog closes) before an
// accessibility query can answer, so the control under a resting pointer is read ahead of time:
// once the pointer has settled, and again every `refresh` while it rests and nothing else happens
// (after `settle` when the reading found no control). A press at that place uses the description
// whose reading began before the press and found a control; any other press is read at once. Main
// thread only; the timers run on the given scheduler.
//
// Use: feed it every pointer move (pointerMoved) and every key or scroll (otherInput); at a mouse
// press, before any other work, call targetAtPress with the press's point and the time the listener
// saw it (InputEvent::MouseDown::time). restingTarget gives a hover dwell the same description.
class ClickTargetReader {
public:
    using Read = std::function<ActionTarget(QPointF)>;

    struct Timing {
        // How long the pointer must stay before the control under it is read.
        Scheduler::Duration settle = std::chrono::milliseconds(200);
        // How often the reading is repeated while the pointer rests.
        Scheduler::Duration refresh = std::chrono::seconds(1);
        // After resting this long the pointer is no longer watched (a press then reads at once).
        Scheduler::Duration restLimit = std::chrono::seconds(60);
        // Moves within this distance (points) keep the pointer resting.
        double radius = 4;
    };

    ClickTargetReader(Read read, Scheduler& scheduler);
    ClickTargetReader(Read read, Scheduler& scheduler, Timing timing);

    void pointerMoved(QPointF point);
    // A key press or a scroll: what lies under the pointer may change.
    void otherInput();
    // The control a press at `point`, seen by the listener at `pressedAt`, was made on. A time of
    // zero (unknown) stands for now.
    ActionTarget targetAtPress(QPointF point, Scheduler::TimePoint pressedAt = {});
    // The description of the control under the resting pointer, when it was read at this place and
    // is current.
    std::optional<ActionTarget> restingTarget(QPointF point) const;
    // Forgets the pointer and stops reading (a capture ended or paused).
    void reset();

private:
    struct Reading {
        QPointF point;
        ActionTarget target;
        Scheduler::TimePoint startedAt;
    };

    bool isNear(QPointF a, QPointF b) const;
    bool isCurrent(const Reading& reading, QPointF point, Scheduler::TimePoint at) const;
    void restAt(QPointF point);
    void readResting();

    Read m_read;
    Scheduler& m_scheduler;
    Timing m_timing;
    std::optional<QPointF> m_anchor;
    Scheduler::TimePoint m_restingSince;
    std::optional<Reading> m_reading;
    ScheduledTask m_nextRead;
};

} // namespace qv
