#pragma once

#include "Scheduler.h"

#include <QString>

#include <chrono>
#include <optional>

namespace qv {

// One step for a key combination held down or pressed again and again: a press is a repeat when the
// same combination reached the rule less than `interval` before it, whether or not that earlier
// press made a step, so however long the series lasts it makes one step.
struct ShortcutDeduplicator {
    std::chrono::duration<double> interval{1.0};
    std::optional<QString> previousName;
    std::optional<Scheduler::TimePoint> previousDate; // none stands for the distant past

    // Whether the press is a repeat; it becomes the previous press either way.
    bool isRepeat(const QString& name, Scheduler::TimePoint now)
    {
        const bool repeat = previousName == name && previousDate && now - *previousDate < interval;
        previousName = name;
        previousDate = now;
        return repeat;
    }
    void reset()
    {
        previousName.reset();
        previousDate.reset();
    }
};

} // namespace qv
