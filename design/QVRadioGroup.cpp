#include "QVRadioGroup.h"

#include "QVAbstractButton.h"

#include <QKeyEvent>

#include <algorithm>

namespace qv {

QVRadioGroup::QVRadioGroup(QObject* parent)
    : QObject(parent)
{
}

void QVRadioGroup::add(QVAbstractButton* button)
{
    button->setAccessibleRole(QAccessible::RadioButton);
    button->installEventFilter(this);
    m_buttons.emplace_back(button);
    connect(button, &QAbstractButton::toggled, this, &QVRadioGroup::followChoice);
    followChoice();
}

void QVRadioGroup::followChoice()
{
    const auto usable = [](const QPointer<QVAbstractButton>& button) { return button && button->isEnabled(); };
    auto stop = std::find_if(m_buttons.begin(), m_buttons.end(), [&](const QPointer<QVAbstractButton>& button) {
        return usable(button) && button->isChecked();
    });
    if (stop == m_buttons.end())
        stop = std::find_if(m_buttons.begin(), m_buttons.end(), usable);
    for (auto at = m_buttons.begin(); at != m_buttons.end(); ++at) {
        if (*at)
            (*at)->setFocusPolicy(at == stop ? Qt::TabFocus : Qt::NoFocus);
    }
}

bool QVRadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        followChoice();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        step(static_cast<QVAbstractButton*>(watched), -1);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        step(static_cast<QVAbstractButton*>(watched), 1);
        return true;
    default:
        return false;
    }
}

void QVRadioGroup::step(QVAbstractButton* from, int direction)
{
    const auto here = std::find(m_buttons.begin(), m_buttons.end(), from);
    if (here == m_buttons.end())
        return;
    const int count = int(m_buttons.size());
    for (int at = int(here - m_buttons.begin()) + direction; at >= 0 && at < count; at += direction) {
        QVAbstractButton* next = m_buttons[std::size_t(at)];
        if (!next || !next->isEnabled() || !next->isVisible())
            continue;
        next->setFocus(Qt::TabFocusReason);
        if (!next->isChecked())
            next->click();
        followChoice();
        return;
    }
}

} // namespace qv
