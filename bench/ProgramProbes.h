#pragma once

// What the program benchmarks read of the running program from outside: its processor time and
// when it has come to rest, and whether the desktop they run on is there.
#include "DesktopTestSupport.h"
#include "HeapRestPolicy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <optional>

namespace qv::bench {

// The processor time of one thread of the process so far, in milliseconds.
inline double threadProcessorMilliseconds(qint64 pid, const QString& task)
{
    QFile stat(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(task));
    return stat.open(QIODevice::ReadOnly) ? stat.readAll().split(' ').value(0).toDouble() / 1e6 : 0;
}

// The processor time of every thread of the process so far, in milliseconds.
inline double processorMilliseconds(qint64 pid)
{
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        total += threadProcessorMilliseconds(pid, task);
    return total;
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
