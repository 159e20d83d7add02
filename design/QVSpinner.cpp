#include "QVSpinner.h"

#include "QVAccessibility.h"
#include "QVColor.h"
#include "QVMotion.h"

#include <QPainter>
#include <QTimer>
#include <QtMath>

#include <cmath>

namespace qv {

namespace {

constexpr int spokes = 12;
constexpr int turnMilliseconds = 1000;

} // namespace

QVSpinner::QVSpinner(double side, QSize frame, const QString& accessibleName, QWidget* parent)
    : QWidget(parent)
    , m_side(side)
    , m_frame(frame.isValid() ? frame : QSize(qCeil(side), qCeil(side)))
    , m_timer(new QTimer(this))
{
    QVAccessibility::install();
    setAccessibleName(accessibleName);
    setFixedSize(m_frame);
    m_timer->setInterval(turnMilliseconds / spokes);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokes;
        update();
    });
}

bool QVSpinner::isTurning() const
{
    return m_timer->isActive();
}

void QVSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (QVMotion::isEnabled())
        m_timer->start();
}

void QVSpinner::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

void QVSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(QRectF(rect()).center());
    const QColor color = QVColor::textSecondary.resolve(this);
    const double outer = m_side / 2;
    for (int i = 0; i < spokes; ++i) {
        QColor spoke = color;
        // The newest spoke is darkest; the others fade behind it.
        const int age = (m_step - i + spokes) % spokes;
        spoke.setAlphaF(float(1.0 - 0.75 * age / (spokes - 1)));
        painter.setPen(QPen(spoke, std::max(1.2, m_side / 10), Qt::SolidLine, Qt::RoundCap));
        const double angle = 2 * M_PI * i / spokes;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.drawLine(direction * outer * 0.5, direction * outer * 0.95);
    }
}

} // namespace qv
