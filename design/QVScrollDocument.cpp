#include "QVScrollDocument.h"

#include "QVAccessibility.h"
#include "QVFocusMark.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>
#include <map>

namespace qv {

namespace {

constexpr char presentedProperty[] = "qvScrollDocument";

} // namespace

QVScrollDocument::QVScrollDocument(const QString& name, QWidget* parent)
    : QScrollArea(parent)
{
    present(*this, name);
    setViewportMargins(markRoom());
}

void QVScrollDocument::present(QAbstractScrollArea& area, const QString& name)
{
    QVAccessibility::install();
    area.setProperty(presentedProperty, true);
    area.setAccessibleName(name);
    // The area's parts may have asked for its interface while it was made, before it was a
    // document.
    if (QAccessibleInterface* early = QAccessible::queryAccessibleInterface(&area);
        early && early->role() != QAccessible::Document)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
}

QMargins QVScrollDocument::markRoom()
{
    const int room = int(std::ceil(QVFocusMark::margin));
    return {room, room, room, room};
}

bool QVScrollDocument::isPresented(const QObject& object)
{
    return object.property(presentedProperty).toBool();
}

void QVScrollDocument::paintMark(QAbstractScrollArea& area)
{
    if (!QVFocusMark::isShown(area))
        return;
    QPainter painter(&area);
    painter.setRenderHint(QPainter::Antialiasing);
    QVFocusMark::paintRing(painter, area, QRectF(area.viewport()->geometry()), 0);
}

bool QVScrollDocument::scrollByKey(QAbstractScrollArea& area, const QKeyEvent& event)
{
    static const std::map<int, QAbstractSlider::SliderAction> scrolls{
        {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub}, {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
        {Qt::Key_Up, QAbstractSlider::SliderSingleStepSub},   {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd},
        {Qt::Key_Home, QAbstractSlider::SliderToMinimum},     {Qt::Key_End, QAbstractSlider::SliderToMaximum},
    };
    const auto scroll = scrolls.find(event.key());
    if (event.modifiers() & ~Qt::KeypadModifier || scroll == scrolls.end())
        return false;
    area.verticalScrollBar()->triggerAction(scroll->second);
    return true;
}

bool QVScrollDocument::event(QEvent* event)
{
    const bool handled = QScrollArea::event(event);
    if (event->type() == QEvent::Paint)
        paintMark(*this);
    return handled;
}

void QVScrollDocument::keyPressEvent(QKeyEvent* event)
{
    if (!scrollByKey(*this, *event))
        QScrollArea::keyPressEvent(event);
}

} // namespace qv
