#include "ActivitySpinner.h"

#include "QVColor.h"
#include "QVMotion.h"

#include <QAccessible>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace qv {

namespace {
constexpr int spokes = 12;
constexpr double spinnerSide = 16; // the small control size
} // namespace

ActivitySpinner::ActivitySpinner(QSize frame, QWidget* parent) : QWidget(parent), m_frame(frame), m_timer(new QTimer(this))
{
    setFixedSize(frame);
    m_timer->setInterval(1000 / spokes);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokes;
        update();
    });
}

void ActivitySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (QVMotion::isEnabled())
        m_timer->start();
}

void ActivitySpinner::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

void ActivitySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(QRectF(rect()).center());
    const QColor color = QVColor::textSecondary.resolve(this);
    const double outer = spinnerSide / 2;
    for (int i = 0; i < spokes; ++i) {
        QColor spoke = color;
        // The newest spoke is darkest; the others fade behind it.
        const int age = (m_step - i + spokes) % spokes;
        spoke.setAlphaF(float(1.0 - 0.75 * age / (spokes - 1)));
        QPen pen(spoke, 1.6, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        const double angle = 2 * M_PI * i / spokes;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.drawLine(direction * outer * 0.5, direction * outer * 0.95);
    }
}

} // namespace qv
