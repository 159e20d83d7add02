#include "QVStepper.h"

#include "QVAbstractButton.h"
#include "QVColor.h"
#include "QVFocusMark.h"
#include "QVFont.h"
#include "QVLengths.h"
#include "QVPainting.h"

#include <QHBoxLayout>
#include <QPainter>

namespace qv {

namespace {

constexpr QSize halfSize(22, 20);
constexpr double radius = 5;

class StepperHalf final : public QVAbstractButton {
public:
    StepperHalf(const QString& glyph, const QString& name, QWidget* parent)
        : QVAbstractButton(parent)
    {
        setText(glyph);
        setAccessibleName(name);
        setToolTip(name);
        setFixedSize(halfSize);
        setAutoRepeat(true);
    }

protected:
    void paintControl(QPainter& painter, const QVControlState& state) override
    {
        const QRectF face = QRectF(rect()).adjusted(1, 1, -1, -1);
        QColor faceColor = QVColor::card.resolve(this);
        if (state.pressed || state.hovered) {
            faceColor = QVColor::hover.resolve(this);
            if (state.pressed)
                faceColor = QVPainting::pressedFace(faceColor, *this);
            QVPainting::fillRoundedRect(painter, face, radius - 1, faceColor);
        }
        painter.setFont(QVFont::text(13, QFont::Medium));
        painter.setPen(QVColor::text.resolve(this));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text());
        QVFocusMark::paint(painter, *this, face, radius - 1, faceColor);
    }
};

} // namespace

QVStepper::QVStepper(const QString& decreaseName, const QString& increaseName, QWidget* parent)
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

void QVStepper::setCanStep(bool canDecrease, bool canIncrease)
{
    m_decrease->setEnabled(canDecrease);
    m_increase->setEnabled(canIncrease);
}

void QVStepper::paintEvent(QPaintEvent*)
{
    QVPainting::paintWithDisabledLook(*this, [this](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(rect());
        QVPainting::fillRoundedRect(painter, bounds, radius, QVColor::card.resolve(this));
        QVPainting::strokeRoundedRectInside(painter, bounds, radius, QVBorder::regular,
                                            QVColor::borderStrong.resolve(this));
        painter.fillRect(QRectF(bounds.center().x() - 0.5, bounds.top() + 4, 1, bounds.height() - 8),
                         QVColor::border.resolve(this));
    });
}

} // namespace qv
