#include "PreviewPages.h"

#include "QVLocalized.h"
#include "QVScrollDocument.h"

#include <QEvent>
#include <QKeyEvent>

namespace qv {

PreviewPages::PreviewPages(QWidget* parent)
    : QPdfView(parent)
{
    setObjectName(QStringLiteral("preview.pages"));
    QVScrollDocument::present(*this, QVLocalized("preview.pages"));
    setViewportMargins(QVScrollDocument::markRoom());
}

bool PreviewPages::event(QEvent* event)
{
    const bool handled = QPdfView::event(event);
    if (event->type() == QEvent::Paint)
        QVScrollDocument::paintMark(*this);
    return handled;
}

void PreviewPages::keyPressEvent(QKeyEvent* event)
{
    if (!QVScrollDocument::scrollByKey(*this, *event))
        QPdfView::keyPressEvent(event);
}

} // namespace qv
