#include "ToolButton.h"

#include "QVColor.h"
#include "QVPainting.h"
#include "QVSymbol.h"
#include "ToolTipBubble.h"

#include <QPainter>

namespace qv {

ToolButton::ToolButton(ToolButtonContent content, ToolTipAlignment alignment, QWidget* parent)
    : QAbstractButton(parent)
    , m_content(std::move(content))
    , m_alignment(alignment)
{
    const ToolTipDescriptor descriptor = m_content.toolTipDescriptor();
    setToolTip(m_content.helpText());
    setAccessibleName(descriptor.title);
    setAccessibleDescription(descriptor.description);
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
    // A tool is a choice among the palette's tools, which screen readers announce as checked.
    setCheckable(m_content.tool.has_value());
}

ToolButton::~ToolButton()
{
    delete m_bubble; // it lives in the window, above the canvas, not inside the button
}

void ToolButton::setSelected(bool selected)
{
    m_selected = selected;
    if (isCheckable())
        setChecked(selected);
    update();
}

void ToolButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void ToolButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

void ToolButton::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    update();
    QWidget* host = window();
    if (hovering) {
        if (!m_bubble || m_bubble->parentWidget() != host) {
            delete m_bubble;
            m_bubble = new ToolTipBubble(m_content.toolTipDescriptor(), host);
        }
        const QSize size = m_bubble->sizeHint();
        const QPoint origin = mapTo(host, QPoint(0, 0));
        const int top = m_alignment == ToolTipAlignment::leading ? origin.y() + (height() - size.height()) / 2
                                                                  : origin.y() + height() - size.height();
        m_bubble->resize(size);
        m_bubble->place(QPoint(origin.x() + bubbleOffset, top));
    }
    if (m_bubble)
        m_bubble->setPresented(hovering);
}

void ToolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_selected || m_hovering)
        QVPainting::fillRoundedRect(painter, QRectF(rect()), 6, QVColor::hover.resolve(this));
    if (!isEnabled())
        painter.setOpacity(0.35);
    QVSymbol::paint(painter, QRectF(rect()), m_content.symbol(), 13, QVColor::text.resolve(this));
    if (hasFocus())
        QVPainting::drawFocusRing(painter, *this, QRectF(rect()), 6);
}

} // namespace qv
