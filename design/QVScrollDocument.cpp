#include "QVScrollDocument.h"

#include "QVAccessibility.h"
#include "QVFocusMark.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>

#include <cmath>

namespace qv {

QVScrollDocument::QVScrollDocument(const QString& name, QWidget* parent)
    : QScrollArea(parent)
{
    QVAccessibility::install();
    setAccessibleName(name);
    const int room = int(std::ceil(QVFocusMark::margin));
    setViewportMargins(room, room, room, room);
    // The scroll area's parts may have asked for its interface while it was made, before it was
    // a document.
    if (QAccessibleInterface* early = QAccessible::queryAccessibleInterface(this);
        early && early->role() != QAccessible::Document)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
}

bool QVScrollDocument::event(QEvent* event)
{
    const bool handled = QScrollArea::event(event);
    // The area's own paint event (its frame, around the viewport); the viewport's content is
    // painted apart.
    if (event->type() == QEvent::Paint && QVFocusMark::isShown(*this)) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QVFocusMark::paintRing(painter, *this, QRectF(viewport()->geometry()), 0);
    }
    return handled;
}

} // namespace qv
