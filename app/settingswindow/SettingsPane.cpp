#include "SettingsPane.h"

#include <QBoxLayout>
#include <QEvent>

namespace qv {

SettingsPane::SettingsPane(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Its controls take the keyboard and scroll themselves into view; the area is no stop of its own.
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // The window's canvas shows through.
    viewport()->setAutoFillBackground(false);

    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget;
    m_column->setMaximumWidth(maximumColumnWidth);
    m_items = new QVBoxLayout(m_column);
    m_items->setContentsMargins(24, 16, 24, 24);
    m_items->setSpacing(16);
    m_items->addStretch(1);
    row->addWidget(m_column, 1);
    row->addStretch(0);
    setWidget(page);
    page->installEventFilter(this);
}

bool SettingsPane::eventFilter(QObject* watched, QEvent* event)
{
    // The page's height depends on its width (wrapped hints), and the scroll area measures it only
    // when its own size changes: a page whose content grew or wrapped anew would stay squeezed into
    // the old height. So each new layout of the page is measured again.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        widget()->layout()->activate();
        setWidgetResizable(true);
    }
    return QScrollArea::eventFilter(watched, event);
}

void SettingsPane::addWidget(QWidget* item)
{
    // Items go above the stretch that keeps them at the top of a tall window.
    m_items->insertWidget(m_items->count() - 1, item);
}

} // namespace qv
