#include "QVSwatch.h"

#include "QVColor.h"
#include "QVFocusMark.h"
#include "QVPainting.h"

#include <QPainter>
#include <QtMath>

namespace qv {

namespace {

constexpr double dotSide = 18;
constexpr QSizeF wellSize(28, 18);
constexpr double wellRadius = 4;
// The ring of a chosen dot: 1.5 points wide, its outer edge where the focus mark's is.
constexpr double ringWidth = 1.5;

} // namespace

QVSwatch::QVSwatch(const QColor& color, const QString& name, Shape shape, QWidget* parent)
    : QVAbstractButton(parent)
    , m_color(color)
    , m_shape(shape)
{
    setAccessibleName(name);
    setToolTip(name);
    setCursor(Qt::PointingHandCursor);
    setCheckable(shape == Shape::dot);
    setFixedSize(sizeHint());
}

void QVSwatch::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize QVSwatch::sizeHint() const
{
    const QSizeF face = m_shape == Shape::dot ? QSizeF(dotSide, dotSide) : wellSize;
    return QSize(qCeil(face.width() + 2 * QVFocusMark::margin), qCeil(face.height() + 2 * QVFocusMark::margin));
}

QRectF QVSwatch::faceRect() const
{
    return QRectF(rect()).adjusted(QVFocusMark::margin, QVFocusMark::margin, -QVFocusMark::margin, -QVFocusMark::margin);
}

void QVSwatch::paintControl(QPainter& painter, const QVControlState& state)
{
    const QRectF face = faceRect();
    QColor shown = m_color;
    if (state.pressed)
        shown = QVPainting::mix(shown, QVColor::text.resolve(this), 0.15);
    const QColor edge = (state.hovered ? QVColor::textSecondary : QVColor::borderStrong).resolve(this);
    if (m_shape == Shape::well) {
        QVPainting::fillRoundedRect(painter, face, wellRadius, shown);
        QVPainting::strokeRoundedRectInside(painter, face, wellRadius, 1, edge);
        QVFocusMark::paint(painter, *this, face, wellRadius, shown);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(shown);
    painter.drawEllipse(face);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(state.hovered ? edge : QVColor::border.resolve(this), 1));
    painter.drawEllipse(face.adjusted(0.5, 0.5, -0.5, -0.5));
    if (state.checked) {
        painter.setPen(QPen(QVColor::text.resolve(this), ringWidth));
        // While the focus mark takes the ring's place, the choice shows on the colour's own edge.
        const double outset = state.focused ? -ringWidth / 2 : QVFocusMark::margin - ringWidth / 2;
        painter.drawEllipse(face.adjusted(-outset, -outset, outset, outset));
    }
    QVFocusMark::paint(painter, *this, face, dotSide / 2, shown);
}

} // namespace qv
