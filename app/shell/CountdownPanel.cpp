#include "CountdownPanel.h"

#include "QVLocalized.h"
#include "common/CapturePanelWindow.h"
#include "common/WindowTransparency.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace qv {

CountdownPanel::CountdownPanel(int remaining)
    : m_remaining(remaining)
{
    setObjectName(QStringLiteral("countdown.panel"));
    // No title bar shows it; screen readers name the panel by it.
    setWindowTitle(QVLocalized(QStringLiteral("countdown.label")));
    CapturePanelWindow::configure(*this, Qt::FramelessWindowHint);
    // Its rounded card needs transparency; without a compositing manager the card is square.
    WindowTransparency::applyTo(*this);
    setFixedSize(size);
}

void CountdownPanel::setRemaining(int remaining)
{
    if (m_remaining == remaining)
        return;
    m_remaining = remaining;
    update();
}

void CountdownPanel::positionCentered()
{
    const QWidget* active = QApplication::activeWindow();
    QScreen* screen = active && active->screen() ? active->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRectF visible = screen->availableGeometry();
    move(QPointF(visible.center().x() - width() / 2.0, visible.center().y() - height() / 2.0).toPoint());
}

void CountdownPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = WindowTransparency::cornerRadius(*this, 18);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(card, QColor::fromRgbF(0, 0, 0, 0.86f));

    QFont number = font();
    number.setPointSizeF(38);
    number.setWeight(QFont::DemiBold);
    QFont label = font();
    label.setPointSizeF(12);
    label.setWeight(QFont::Medium);
    const QString numberText = QString::number(m_remaining);
    const QString labelText = QVLocalized(QStringLiteral("countdown.label"));
    const QFontMetricsF numberMetrics(number);
    const QFontMetricsF labelMetrics(label);
    constexpr double spacing = 4;
    const double stackHeight = numberMetrics.height() + spacing + labelMetrics.height();
    const double top = (height() - stackHeight) / 2;

    painter.setPen(Qt::white);
    painter.setFont(number);
    painter.drawText(QRectF(0, top, width(), numberMetrics.height()), Qt::AlignCenter, numberText);
    painter.setFont(label);
    painter.drawText(
        QRectF(0, top + numberMetrics.height() + spacing, width(), labelMetrics.height()), Qt::AlignCenter, labelText);
}

} // namespace qv
