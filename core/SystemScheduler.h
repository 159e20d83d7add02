#pragma once

#include "Scheduler.h"

#include <QObject>

namespace qv {

// Real time: std::chrono::steady_clock, the system's UTC time and precise Qt timers on the thread
// the scheduler lives in.
class SystemScheduler final : public QObject, public Scheduler {
    Q_OBJECT
public:
    explicit SystemScheduler(QObject* parent = nullptr);

    TimePoint now() const override;
    QDateTime currentDateTime() const override;
    [[nodiscard]] ScheduledTask schedule(Duration delay, std::function<void()> task) override;

    // The scheduler of the GUI thread, made at first use.
    static SystemScheduler& shared();
};

} // namespace qv
