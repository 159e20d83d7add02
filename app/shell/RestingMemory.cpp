#include "RestingMemory.h"

#include "HeapRestPolicy.h"
#include "ProcessMemory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <ctime>

namespace qv {

namespace {

std::chrono::nanoseconds processorTime()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

class RestingMemory final : public QObject {
public:
    explicit RestingMemory(QCoreApplication& application) : QObject(&application), m_last(processorTime())
    {
        m_period.setInterval(HeapRestPolicy::period);
        connect(&m_period, &QTimer::timeout, this, &RestingMemory::periodEnded);
        application.installEventFilter(this);
        m_period.start();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            m_policy.workEnded();
        // Any event on the window thread may begin work: look again. At rest with nothing to hand
        // back, the program does not wake for this.
        // (What the threads used meanwhile counts in the first period.)
        if (!m_period.isActive())
            m_period.start();
        return false;
    }

private:
    void periodEnded()
    {
        const std::chrono::nanoseconds now = processorTime();
        const bool returnNow = m_policy.periodEnded(now - m_last);
        m_last = now;
        if (returnNow)
            QThreadPool::globalInstance()->start(&ProcessMemory::returnFreeMemory);
        if (!m_policy.isWaiting())
            m_period.stop();
    }

    HeapRestPolicy m_policy;
    QTimer m_period;
    std::chrono::nanoseconds m_last;
};

} // namespace

void returnMemoryWhenResting(QCoreApplication& application)
{
    new RestingMemory(application);
}

} // namespace qv
