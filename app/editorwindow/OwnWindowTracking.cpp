#include "OwnWindowTracking.h"

#include "OwnWindows.h"

#include <QEvent>
#include <QWidget>

namespace qv {

namespace {

class OwnWindowTracker final : public QObject {
public:
    explicit OwnWindowTracker(QWidget* window) : QObject(window), m_window(window) { window->installEventFilter(this); }
    ~OwnWindowTracker() override { forget(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window) {
            if (event->type() == QEvent::Show && m_window->isWindow()) {
                m_id = quint32(m_window->winId());
                OwnWindows::add(m_id);
            } else if (event->type() == QEvent::Hide) {
                forget();
            }
        }
        return false;
    }

private:
    void forget()
    {
        if (m_id) {
            OwnWindows::remove(m_id);
            m_id = 0;
        }
    }

    QWidget* m_window;
    quint32 m_id = 0;
};

} // namespace

void trackAsOwnWindow(QWidget* window)
{
    new OwnWindowTracker(window);
}

} // namespace qv
