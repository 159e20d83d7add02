#include "ClosedWindowMemory.h"

#include "ProcessMemory.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace qv {

namespace {

class ClosedWindowMemory final : public QObject {
public:
    explicit ClosedWindowMemory(QCoreApplication& application) : QObject(&application)
    {
        // Long enough for what the window scheduled for deletion to be deleted; a burst of closes
        // is handed back once.
        m_delay.setSingleShot(true);
        m_delay.setInterval(std::chrono::seconds(1));
        connect(&m_delay, &QTimer::timeout, this,
                [] { QThreadPool::globalInstance()->start(&ProcessMemory::returnFreeMemory); });
        application.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            m_delay.start();
        return false;
    }

private:
    QTimer m_delay;
};

} // namespace

void returnMemoryOfClosedWindows(QCoreApplication& application)
{
    new ClosedWindowMemory(application);
}

} // namespace qv
