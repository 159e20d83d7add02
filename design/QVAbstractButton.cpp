#include "QVAbstractButton.h"

#include "QVAccessibility.h"
#include "QVFocusMark.h"
#include "QVPainting.h"

#include <QKeyEvent>
#include <QPainter>

namespace qv {

QVAbstractButton::QVAbstractButton(QWidget* parent)
    : QAbstractButton(parent)
{
    QVAccessibility::install();
    setFocusPolicy(Qt::TabFocus);
}

QVControlState QVAbstractButton::controlState() const
{
    const bool enabled = isEnabled();
    return {.enabled = enabled,
            .hovered = enabled && m_hovered,
            .pressed = enabled && isDown(),
            .focused = QVFocusMark::isShown(*this),
            .checked = isChecked()};
}

QAccessible::Role QVAbstractButton::accessibleRole() const
{
    if (m_role != QAccessible::NoRole)
        return m_role;
    return isCheckable() && !m_expands ? QAccessible::CheckBox : QAccessible::Button;
}

void QVAbstractButton::paintEvent(QPaintEvent*)
{
    const QVControlState state = controlState();
    QVPainting::paintWithDisabledLook(*this, [this, &state](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        paintControl(painter, state);
    });
}

void QVAbstractButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void QVAbstractButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void QVAbstractButton::keyPressEvent(QKeyEvent* event)
{
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && !isCheckable() && event->modifiers() == Qt::NoModifier && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void QVAbstractButton::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    update();
}

void QVAbstractButton::focusOutEvent(QFocusEvent* event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}

} // namespace qv
