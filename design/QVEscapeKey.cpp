#include "QVEscapeKey.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace qv::QVEscapeKey {
namespace {

// Watches the button for the window it is in, and that window for the Escape its controls left.
class EscapeWatcher : public QObject {
public:
    explicit EscapeWatcher(QAbstractButton* button)
        : QObject(button)
        , m_button(button)
    {
        button->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_button) {
            if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
                follow();
            return false;
        }
        if (watched == m_window && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool escape = key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
            if ((escape || key->matches(QKeySequence::Close)) && m_button->isEnabled() && m_button->isVisible()) {
                m_button->click();
                return true;
            }
        }
        return false;
    }

private:
    void follow()
    {
        // A button not yet in a window is none: the filter that watches the button must stay.
        QWidget* window = m_button->isWindow() ? nullptr : m_button->window();
        if (window == m_window)
            return;
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        if (window)
            window->installEventFilter(this);
    }

    QAbstractButton* m_button;
    QPointer<QWidget> m_window;
};

} // namespace

void clicks(QAbstractButton* button)
{
    new EscapeWatcher(button);
}

} // namespace qv::QVEscapeKey
