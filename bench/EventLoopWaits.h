#pragma once

// Waits on the event loop for benchmarks that must sleep between events as the program's own loop
// does: the overloads of processEvents with a time limit never sleep, and a benchmark that spins
// takes the processor from the very work it measures.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace qv::bench {

// Runs the event loop for that long.
inline void runEventLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the condition holds, looking at it at least every 5 ms; false once
// `deadline` milliseconds have passed.
inline bool runEventLoopUntil(const std::function<bool()>& condition, int deadline = 30000)
{
    const QDeadlineTimer expiry(deadline);
    QTimer look;
    look.start(5);
    while (!condition()) {
        if (expiry.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace qv::bench
