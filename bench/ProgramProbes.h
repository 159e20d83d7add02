#pragma once

// What the program benchmarks read of the running program from outside: its processor time and
// when it has come to rest, and whether the desktop they run on is there.
#include "DesktopTestSupport.h"
#include "HeapRestPolicy.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <ctime>
#include <optional>

namespace qv::bench {

// The processor time of one thread of the process so far, in milliseconds.
inline double threadProcessorMilliseconds(qint64 pid, const QString& task)
{
    QFile stat(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(task));
    return stat.open(QIODevice::ReadOnly) ? stat.readAll().split(' ').value(0).toDouble() / 1e6 : 0;
}

// The processor time of the process so far, in milliseconds. Its own clock keeps the time of
// threads that have ended: a sum over /proc/<pid>/task left out the threads an export starts and
// ends, most of its work.
inline double processorMilliseconds(qint64 pid)
{
    clockid_t clock{};
    timespec now{};
    if (clock_getcpuclockid(pid_t(pid), &clock) != 0 || clock_gettime(clock, &now) != 0)
        return 0;
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The processor time of the process's window thread (its first) so far, in milliseconds.
inline double windowThreadProcessorMilliseconds(qint64 pid)
{
    return threadProcessorMilliseconds(pid, QString::number(pid));
}

// Waits until the process has used less than 2 ms of processor time in 300 ms; false after a
// minute.
inline bool waitForRest(qint64 pid)
{
    using namespace std::chrono_literals;
    QElapsedTimer waited;
    waited.start();
    double before = processorMilliseconds(pid);
    while (waited.elapsed() < 60000) {
        test::pause(300ms);
        const double now = processorMilliseconds(pid);
        if (now - before < 2)
            return true;
        before = now;
    }
    return false;
}

// Waits until the process rests and has had the time to hand the heap's free memory back: a whole
// period of rest after the one in which its work ended.
inline void waitForMemoryHandedBack(qint64 pid)
{
    using namespace std::chrono_literals;
    waitForRest(pid);
    test::pause(2 * HeapRestPolicy::period + 300ms);
}

// Whether the headless desktop runs; says why not when it does not.
inline bool desktopAvailable()
{
    const QString unavailable = test::desktopUnavailableReason(true);
    if (!unavailable.isEmpty())
        std::fprintf(stderr, "%s\n", unavailable.toUtf8().constData());
    return unavailable.isEmpty();
}

inline double megabytes(std::optional<qint64> bytes)
{
    return bytes ? double(*bytes) / (1024 * 1024) : -1;
}

} // namespace qv::bench
