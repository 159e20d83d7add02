#include "FocusReturn.h"

#include "linux/X11WindowActivation.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <vector>

namespace qv::FocusReturn {

namespace {

using namespace std::chrono_literals;

// How long the window manager may take to settle the keyboard after a window closed, and how often
// the keyboard is looked for meanwhile.
constexpr auto settling = 1s;
constexpr auto lookingAgain = 100ms;

bool canTakeKeyboard(const QWidget& window)
{
    return window.isVisible() && !window.isMinimized();
}

// Whether a modal window keeps the keys from `window`: it is modal to the whole program, or to
// `window` or a window above it in its line of parents.
bool blocks(const QWidget& modal, const QWidget& window)
{
    if (modal.windowModality() == Qt::ApplicationModal)
        return true;
    for (const QWidget* parent = modal.parentWidget(); parent; parent = parent->window()->parentWidget()) {
        if (parent->window() == &window)
            return true;
    }
    return false;
}

class Watcher final : public QObject {
public:
    static inline QPointer<Watcher> installed;

    explicit Watcher(QApplication& application)
        : QObject(&application)
    {
        application.installEventFilter(this);
        connect(&application, &QGuiApplication::focusWindowChanged, this, &Watcher::focusMoved);
        m_settle.setInterval(lookingAgain);
        installed = this;
        connect(&m_settle, &QTimer::timeout, this, &Watcher::settle);
    }

    void stop()
    {
        m_settle.stop();
        m_beneath.clear();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Hide || !watched->isWidgetType())
            return false;
        auto* closing = static_cast<QWidget*>(watched);
        // Only the window that had the keyboard hands it on (the window system has not taken it
        // away yet when the window hides); menus and panels never have it.
        if (!closing->isWindow() || QGuiApplication::focusWindow() != closing->windowHandle())
            return false;
        m_beneath = windowBeneath(*closing);
        if (!m_beneath)
            return false;
        m_settling.setRemainingTime(settling);
        // Once the closing window is gone, then while the window manager settles it.
        QTimer::singleShot(0, this, &Watcher::settle);
        m_settle.start();
        return false;
    }

private:
    QWidget* windowBeneath(const QWidget& closing) const
    {
        if (const QWidget* parent = closing.parentWidget()) {
            QWidget* window = parent->window();
            return canTakeKeyboard(*window) ? window : nullptr;
        }
        for (auto earlier = m_recent.rbegin(); earlier != m_recent.rend(); ++earlier) {
            if (*earlier && *earlier != &closing && canTakeKeyboard(**earlier))
                return *earlier;
        }
        return nullptr;
    }

    // Remembers the windows in the order they had the keyboard; another window of ours taking it
    // ends the return.
    void focusMoved(QWindow* focused)
    {
        QWidget* window = focused ? QWidget::find(focused->winId()) : nullptr;
        if (!window)
            return;
        std::erase_if(m_recent, [window](const QPointer<QWidget>& earlier) { return !earlier || earlier == window; });
        m_recent.emplace_back(window);
        if (window != m_beneath)
            stop();
    }

    // The window manager may leave the keyboard with no window, or take it from the window beneath
    // again while it settles the closed one (the program is not always told): the window beneath,
    // or the modal window over it, asks for it whenever no window has it. Once another window has
    // it, or what the closing window started has put the window beneath away (a capture minimises
    // it), nothing more happens.
    void settle()
    {
        if (!m_beneath || m_settling.hasExpired() || !canTakeKeyboard(*m_beneath))
            return stop();
        QWidget& taker = takerOfKeys();
        const auto id = quint32(taker.winId());
        const std::optional<quint32> holder = X11WindowActivation::keyboardWindow();
        if (holder == id)
            return;
        if (holder)
            return stop();
        taker.raise();
        X11WindowActivation::giveKeyboard(id);
    }

    // The window beneath, unless the closed window's answer opened a modal one over it (the save
    // dialog's, the export's progress sheet): raised, the window beneath would hide that one and
    // take keys it does not handle.
    QWidget& takerOfKeys() const
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != m_beneath && canTakeKeyboard(*modal) && blocks(*modal, *m_beneath))
            return *modal;
        return *m_beneath;
    }

    std::vector<QPointer<QWidget>> m_recent;
    QPointer<QWidget> m_beneath;
    QDeadlineTimer m_settling;
    QTimer m_settle;
};

} // namespace

void install(QApplication& application)
{
    new Watcher(application);
}

void stop()
{
    if (Watcher::installed)
        Watcher::installed->stop();
}

} // namespace qv::FocusReturn
