#include "OwnWindowTracking.h"

#include "OwnWindows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace qv {

namespace {

const QString trackerName = QStringLiteral("qv.ownWindowTracker");

class OwnWindowTracker final : public QObject {
public:
    explicit OwnWindowTracker(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(trackerName);
        window->installEventFilter(this);
        if (window->isVisible())
            remember();
    }
    ~OwnWindowTracker() override { forget(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window) {
            if (event->type() == QEvent::Show)
                remember();
            else if (event->type() == QEvent::Hide)
                forget();
        }
        return false;
    }

private:
    void remember()
    {
        if (!m_window->isWindow())
            return;
        m_id = quint32(m_window->winId());
        OwnWindows::add(m_id);
        // A menu or drop-down list takes the keys while it shows, whichever window has the focus.
        if (m_window->windowType() == Qt::Popup)
            OwnWindows::takeKeyboard(this);
    }

    void forget()
    {
        OwnWindows::releaseKeyboard(this);
        if (m_id) {
            OwnWindows::remove(m_id);
            m_id = 0;
        }
    }

    QWidget* m_window;
    quint32 m_id = 0;
};

bool isTracked(const QWidget& window)
{
    return window.findChild<QObject*>(trackerName, Qt::FindDirectChildrenOnly) != nullptr;
}

// Meets every window as it is shown, before the window system maps it.
class EveryWindowTracker final : public QObject {
public:
    explicit EveryWindowTracker(QCoreApplication& application) : QObject(&application)
    {
        application.installEventFilter(this);
        // A window of the program with the keyboard focus takes the keys typed. Not so a panel that
        // never takes the focus: when a window manager hands it one all the same, the panel hands
        // it on at once to the window the user types in.
        if (auto* gui = qobject_cast<QGuiApplication*>(&application)) {
            connect(gui, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
                if (focused && !focused->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
                    OwnWindows::takeKeyboard(this);
                else
                    OwnWindows::releaseKeyboard(this);
            });
        }
    }
    ~EveryWindowTracker() override { OwnWindows::releaseKeyboard(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // The tray icon is a window embedded in the desktop's panel, which pictures show as it is.
        if (widget->isWindow() && !widget->inherits("QSystemTrayIconSys") && !isTracked(*widget))
            trackAsOwnWindow(widget);
        return false;
    }
};

} // namespace

void trackAsOwnWindow(QWidget* window)
{
    if (!isTracked(*window))
        new OwnWindowTracker(window);
}

void trackEveryOwnWindow(QCoreApplication& application)
{
    new EveryWindowTracker(application);
}

} // namespace qv
