#include "Stepper.h"

#include "QVColor.h"
#include "QVFont.h"
#include "QVLengths.h"
#include "QVPainting.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace qv {

namespace {

constexpr QSize halfSize(22, 20);
constexpr double radius = 5;

class StepperHalf final : public QAbstractButton {
public:
    StepperHalf(const QString& glyph, const QString& name, QWidget* parent) : QAbstractButton(parent)
    {
        setText(glyph);
        setAccessibleName(name);
        setToolTip(name);
        setFixedSize(halfSize);
        setFocusPolicy(Qt::TabFocus);
        setAutoRepeat(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown())
            painter.fillRect(rect(), QVColor::hover.resolve(this));
        painter.setFont(QVFont::text(13, QFont::Medium));
        painter.setPen((isEnabled() ? QVColor::text : QVColor::textMuted).resolve(this));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text());
        if (hasFocus())
            QVPainting::drawFocusRing(painter, *this, QRectF(rect()).adjusted(1, 1, -1, -1), radius);
    }
};

} // namespace

Stepper::Stepper(const QString& decreaseName, const QString& increaseName, QWidget* parent)
    : QWidget(parent)
    , m_decrease(new StepperHalf(QStringLiteral("\u2212"), decreaseName, this))
    , m_increase(new StepperHalf(QStringLiteral("+"), increaseName, this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_decrease);
    row->addWidget(m_increase);
    connect(m_decrease, &QAbstractButton::clicked, this, [this] { Q_EMIT stepped(-1); });
    connect(m_increase, &QAbstractButton::clicked, this, [this] { Q_EMIT stepped(1); });
    setFixedSize(2 * halfSize.width(), halfSize.height());
}

void Stepper::setCanStep(bool canDecrease, bool canIncrease)
{
    m_decrease->setEnabled(canDecrease);
    m_increase->setEnabled(canIncrease);
}

void Stepper::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QVPainting::fillRoundedRect(painter, bounds, radius, QVColor::card.resolve(this));
    QVPainting::strokeRoundedRectInside(painter, bounds, radius, QVBorder::regular, QVColor::borderStrong.resolve(this));
    painter.fillRect(QRectF(bounds.center().x() - 0.5, bounds.top() + 4, 1, bounds.height() - 8),
                     QVColor::border.resolve(this));
}

} // namespace qv
