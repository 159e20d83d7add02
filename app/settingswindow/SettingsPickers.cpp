#include "SettingsPickers.h"

#include <QEvent>
#include <QFocusEvent>
#include <QTimer>

namespace qv::SettingsPickers {

namespace {

// Tells the choices the user passes over on a closed menu (the arrows, the wheel) from the one
// picked: from the open list (its events go to the list, not the menu), or by leaving the menu.
class PickWatcher : public QObject {
public:
    PickWatcher(QComboBox& picker, std::function<void(int)> pick)
        : QObject(&picker)
        , m_picker(picker)
        , m_pick(std::move(pick))
    {
        picker.installEventFilter(this);
        connect(&picker, &QComboBox::activated, this, [this](int index) {
            if (m_passing) {
                m_pending = true;
                return;
            }
            m_pending = false;
            m_pick(index);
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::Wheel:
            // The menu handles the event right after this filter; what it changes then is passed over.
            m_passing = true;
            QTimer::singleShot(0, this, [this] { m_passing = false; });
            break;
        case QEvent::FocusOut: {
            // Opening the list or another window taking the keyboard is not leaving the menu.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (m_pending && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                m_pending = false;
                m_pick(m_picker.currentIndex());
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    QComboBox& m_picker;
    std::function<void(int)> m_pick;
    bool m_passing = false;
    bool m_pending = false;
};

} // namespace

void followPicks(QComboBox& picker, std::function<void(int index)> pick)
{
    new PickWatcher(picker, std::move(pick));
}

} // namespace qv::SettingsPickers
