#include "QVFocusRing.h"

#include "QVFocusMark.h"
#include "QVPainting.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

namespace qv {

namespace {

// Whole pixels around the control: the ring and its gap.
const int room = qCeil(QVFocusMark::margin);

} // namespace

QVFocusRing::QVFocusRing(QWidget& parent, QWidget* control, double radius, std::function<QColor()> faceColor)
    : QWidget(&parent)
    , m_control(control)
    , m_radius(radius)
    , m_faceColor(std::move(faceColor))
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    control->installEventFilter(this);
    watchBoxes();
    follow();
}

void QVFocusRing::watchBoxes()
{
    for (QWidget* box = m_control ? m_control->parentWidget() : nullptr; box; box = box->parentWidget()) {
        box->installEventFilter(this);
        if (box->isWindow())
            break;
    }
}

void QVFocusRing::surround(QPointer<QVFocusRing>& ring, QWidget& control, double radius,
                           std::function<QColor()> faceColor)
{
    if (!ring && control.parentWidget())
        ring = new QVFocusRing(*control.parentWidget(), &control, radius, std::move(faceColor));
}

bool QVFocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_control) {
        // A box between the control and the ring's own moved or changed its size.
        if (isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            follow();
        return false;
    }
    if (event->type() == QEvent::ParentChange)
        watchBoxes();
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::EnabledChange:
    // A key (Tab, even where it leaves the focus in place) may mark the window as used from the
    // keyboard.
    case QEvent::KeyRelease:
        follow();
        break;
    default:
        break;
    }
    return false;
}

void QVFocusRing::follow()
{
    if (!m_control)
        return;
    QWidget* parent = m_control->parentWidget();
    if (!parent || !m_control->isVisible() || !QVFocusMark::isShown(*m_control)) {
        hide();
        return;
    }
    // The ring stands in the nearest box with room for all of it: the box a control stands in often
    // hugs it, and would cut off the ring's outer edges.
    QWidget* box = parent;
    QRect around = m_control->geometry().adjusted(-room, -room, room, room);
    while (!box->rect().contains(around) && !box->isWindow() && box->parentWidget()) {
        around.translate(box->pos());
        box = box->parentWidget();
    }
    if (parentWidget() != box)
        setParent(box);
    setGeometry(around);
    raise();
    show();
    update();
}

void QVFocusRing::paintEvent(QPaintEvent*)
{
    if (!m_control)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(room, room, -room, -room);
    const QRectF ring = face.adjusted(-QVFocusMark::margin, -QVFocusMark::margin, QVFocusMark::margin, QVFocusMark::margin);
    QVPainting::strokeRoundedRectInside(painter, ring, m_radius + QVFocusMark::margin, QVFocusMark::width,
                                        QVFocusMark::colour(*m_control, m_faceColor()));
}

} // namespace qv
