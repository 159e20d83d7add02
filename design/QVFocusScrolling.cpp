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
            if (area && area->widget() && area->widget()->isAncestorOf(focused)) {
                // A control larger than the view shows its top and leading edge.
                const QRect place(focused->mapTo(area->widget(), QPoint()), focused->size());
                const QSize shown = (place.size() + QSize(2 * markRoom, 2 * markRoom)).boundedTo(area->viewport()->size());
                area->ensureVisible(place.left() - markRoom + shown.width() / 2, place.top() - markRoom + shown.height() / 2,
                                    shown.width() / 2, shown.height() / 2);
            }
            if (around->isWindow())
                break;
        }
        return false;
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
