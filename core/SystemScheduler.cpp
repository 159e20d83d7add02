#include "SystemScheduler.h"

#include <QCoreApplication>
#include <QTimer>

namespace qv {

SystemScheduler::SystemScheduler(QObject* parent) : QObject(parent) {}

Scheduler::TimePoint SystemScheduler::now() const
{
    return std::chrono::steady_clock::now();
}

QDateTime SystemScheduler::currentDateTime() const
{
    return QDateTime::currentDateTimeUtc();
}

ScheduledTask SystemScheduler::schedule(Duration delay, std::function<void()> task)
{
    auto state = std::make_shared<ScheduledTask::State>();
    // Round up so that a task never runs before its time has passed.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(std::max(delay, Duration::zero()));
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, this, [state, task = std::move(task)] {
        if (state->cancelled)
            return;
        state->ran = true;
        task();
    });
    return ScheduledTask(state);
}

SystemScheduler& SystemScheduler::shared()
{
    static SystemScheduler* scheduler = [] {
        auto* made = new SystemScheduler;
        if (QCoreApplication::instance())
            made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return *scheduler;
}

} // namespace qv
