#include "ToolButton.h"

#include "QVToolTipBubble.h"

#include <QEvent>

namespace qv {

ToolButton::ToolButton(ToolButtonContent content, ToolTipAlignment alignment, QWidget* parent)
    : QVSymbolButton(content.symbol(), content.helpText(), {.face = Face::square, .frame = QSize(28, 26)}, parent)
    , m_content(std::move(content))
    , m_alignment(alignment)
{
    const QVToolTipContent descriptor = m_content.toolTipDescriptor();
    setAccessibleName(descriptor.title);
    setAccessibleDescription(descriptor.description);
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
    else
        setHighlighted(selected);
}

bool ToolButton::event(QEvent* event)
{
    // The bubble already names the tool and its key; the desktop's help tag would cover it.
    if (event->type() == QEvent::ToolTip && m_bubble && m_bubble->isVisible()) {
        event->accept();
        return true;
    }
    return QVSymbolButton::event(event);
}

void ToolButton::enterEvent(QEnterEvent* event)
{
    QVSymbolButton::enterEvent(event);
    presentBubble(true);
}

void ToolButton::leaveEvent(QEvent* event)
{
    QVSymbolButton::leaveEvent(event);
    presentBubble(false);
}

void ToolButton::presentBubble(bool presented)
{
    QWidget* host = window();
    if (presented) {
        if (!m_bubble || m_bubble->parentWidget() != host) {
            delete m_bubble;
            m_bubble = new QVToolTipBubble(m_content.toolTipDescriptor(), host);
        }
        const QSize size = m_bubble->sizeHint();
        const QPoint origin = mapTo(host, QPoint(0, 0));
        const int top = m_alignment == ToolTipAlignment::leading ? origin.y() + (height() - size.height()) / 2
                                                                  : origin.y() + height() - size.height();
        m_bubble->resize(size);
        m_bubble->place(QPoint(origin.x() + bubbleOffset, top));
    }
    if (m_bubble)
        m_bubble->setPresented(presented);
}

} // namespace qv
