#include "QVFocusScrolling.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

namespace qv::QVFocusScrolling {

namespace {

// Around the control, for its focus mark and a little of what lies beside it.
constexpr int markRoom = 8;

class Scroller final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
            return false;
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            break;
        default:
            return false;
        }
        auto* focused = static_cast<QWidget*>(watched);
        // The innermost area first, then the ones around it. The whole control, with room for its
        // focus mark: Qt's own scrolling shows only a text field's cursor, and may cut its frame.
        for (QWidget* around = focused->parentWidget(); around; around = around->parentWidget()) {
            auto* area = qobject_cast<QScrollArea*>(around);
            if (area && area->widget() && area->widget()->isAncestorOf(focused))
                show(*area, *focused);
            if (around->isWindow())
                break;
        }
        return false;
    }

private:
    static void show(QScrollArea& area, QWidget& focused)
    {
        const QPoint origin = focused.mapTo(area.widget(), QPoint());
        const QSize view = area.viewport()->size();
        const QSize room(2 * markRoom, 2 * markRoom);
        QRect place(origin, focused.size());
        if (place.width() > view.width() || place.height() > view.height()) {
            // A control larger than the view (a long list that scrolls to its own current item) shows
            // where its cursor is when that fits; otherwise, when part of it shows already, it is left
            // where it is, so that coming back to it does not move what the person was looking at.
            const QRect cursor = focused.inputMethodQuery(Qt::ImCursorRectangle).toRect();
            if (cursor.isValid() && cursor.width() + 2 * markRoom <= view.width()
                && cursor.height() + 2 * markRoom <= view.height()) {
                place = cursor.translated(origin);
            } else {
                const QRect visible(-area.widget()->pos(), view);
                if (visible.intersects(place))
                    return;
            }
        }
        // With room for the focus mark; what is larger than the view shows its top and leading edge.
        const QSize shown = (place.size() + room).boundedTo(view);
        area.ensureVisible(place.left() - markRoom + shown.width() / 2, place.top() - markRoom + shown.height() / 2,
                           shown.width() / 2, shown.height() / 2);
    }
};

QPointer<Scroller> installed;

} // namespace

void install()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (installed || !application)
        return;
    installed = new Scroller(application);
    application->installEventFilter(installed);
}

} // namespace qv::QVFocusScrolling
