#include "QVSidebarRow.h"

#include "QVMotion.h"
#include "QVPainting.h"

#include <QHBoxLayout>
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
    setFixedHeight(qRound(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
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
    if (!to && !m_from)
        return;
    // Appearing or disappearing backgrounds fade from or to transparent.
    const auto resolved = [this](const std::optional<QVDynamicColor>& color, const std::optional<QVDynamicColor>& other) {
        if (color)
            return color->resolve(this);
        QColor clear = other->resolve(this);
        clear.setAlpha(0);
        return clear;
    };
    const QColor color = QVPainting::mix(resolved(m_from, to), resolved(to, m_from), m_transition->progress());
    if (color.alpha() == 0)
        return;
    QPainter painter(this);
    QVPainting::fillRoundedRect(painter, QRectF(rect()), cornerRadius, color);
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

} // namespace qv
