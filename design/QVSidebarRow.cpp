#include "QVSidebarRow.h"

#include "QVAccessibility.h"
#include "QVFocusMark.h"
#include "QVMotion.h"
#include "QVPainting.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qv {
namespace {

constexpr double horizontalPadding = 12;
constexpr double cornerRadius = QVRadius::md;

} // namespace

std::optional<QVDynamicColor> sidebarRowBackground(QVSidebarRowState state)
{
    if (state.isSelected)
        return state.drawsSelection ? std::optional(QVColor::sidebarSelection) : std::nullopt;
    if (state.isHovering)
        return QVColor::sidebarHover;
    return std::nullopt;
}

QVSidebarRow::QVSidebarRow(QWidget* content, double height, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_transition(new QVTransition(this))
{
    QVAccessibility::install();
    setFixedHeight(qRound(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(int(horizontalPadding), 0, int(horizontalPadding), 0);
    layout->addWidget(content, 1, Qt::AlignLeft | Qt::AlignVCenter);
    m_from = sidebarRowBackground(m_state);
}

void QVSidebarRow::setSelected(bool selected)
{
    QVSidebarRowState next = m_state;
    next.isSelected = selected;
    changeState(next, 0);
}

void QVSidebarRow::setDrawsSelection(bool draws)
{
    QVSidebarRowState next = m_state;
    next.drawsSelection = draws;
    changeState(next, 0);
}

void QVSidebarRow::changeState(QVSidebarRowState state, int milliseconds)
{
    m_from = sidebarRowBackground(m_state);
    m_state = state;
    m_transition->start(milliseconds);
    update();
}

void QVSidebarRow::paintEvent(QPaintEvent*)
{
    const std::optional<QVDynamicColor> to = sidebarRowBackground(m_state);
    // Appearing or disappearing backgrounds fade from or to transparent.
    const auto resolved = [this](const std::optional<QVDynamicColor>& color, const std::optional<QVDynamicColor>& other) {
        if (color)
            return color->resolve(this);
        QColor clear = other ? other->resolve(this) : QColor(Qt::transparent);
        clear.setAlpha(0);
        return clear;
    };
    const QColor color = QVPainting::mix(resolved(m_from, to), resolved(to, m_from), m_transition->progress());
    QPainter painter(this);
    if (color.alpha() > 0)
        QVPainting::fillRoundedRect(painter, QRectF(rect()), cornerRadius, color);
    QVFocusMark::paint(painter, *this, QRectF(rect()), cornerRadius, color);
}

void QVSidebarRow::enterEvent(QEnterEvent* event)
{
    QVSidebarRowState next = m_state;
    next.isHovering = true;
    changeState(next, QVMotion::hoverMilliseconds);
    QWidget::enterEvent(event);
}

void QVSidebarRow::leaveEvent(QEvent* event)
{
    QVSidebarRowState next = m_state;
    next.isHovering = false;
    changeState(next, QVMotion::hoverMilliseconds);
    QWidget::leaveEvent(event);
}

void QVSidebarRow::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void QVSidebarRow::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = std::exchange(m_pressed, false);
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    event->accept();
}

void QVSidebarRow::changeEvent(QEvent* event)
{
    // Disabled, the row and the content it holds dim as one picture.
    if (event->type() == QEvent::EnabledChange) {
        if (isEnabled()) {
            setGraphicsEffect(nullptr);
        } else {
            auto* dimmed = new QGraphicsOpacityEffect(this);
            dimmed->setOpacity(QVPainting::disabledOpacity);
            setGraphicsEffect(dimmed);
        }
    }
    QWidget::changeEvent(event);
}

void QVSidebarRow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            Q_EMIT clicked();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void QVSidebarRow::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void QVSidebarRow::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace qv
