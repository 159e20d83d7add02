#include "QVSlider.h"

#include "QVColor.h"
#include "QVFocusMark.h"
#include "QVPainting.h"

#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr double trackHeight = 4;
constexpr double thumbSide = 14;
constexpr int sliderHeight = int(thumbSide + 2 * QVFocusMark::margin);

} // namespace

QVSlider::QVSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QSlider::valueChanged, this, [this] {
        if (m_continuous)
            Q_EMIT moved(continuousValue());
    });
}

void QVSlider::setContinuousRange(double lower, double upper, double value)
{
    m_continuous = true;
    m_lower = lower;
    m_upper = upper;
    const double span = upper - lower;
    const double fraction = span > 0 ? (value - lower) / span : 0;
    const QSignalBlocker quiet(this);
    setRange(0, continuousPositions);
    setSingleStep(continuousPositions / 100);
    setPageStep(continuousPositions / 10);
    setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * continuousPositions)));
}

double QVSlider::continuousValue() const
{
    if (value() >= continuousPositions)
        return m_upper;
    return m_lower + (m_upper - m_lower) * value() / continuousPositions;
}

QSize QVSlider::sizeHint() const
{
    return QSize(120, sliderHeight);
}

QSize QVSlider::minimumSizeHint() const
{
    return QSize(int(2 * thumbSide), sliderHeight);
}

void QVSlider::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QSlider::enterEvent(event);
}

void QVSlider::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QSlider::leaveEvent(event);
}

void QVSlider::paintEvent(QPaintEvent*)
{
    // The thumb stands where the style's handle is, so that pressing it grabs it.
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const double inset = QVFocusMark::margin + thumbSide / 2;
    // On a whole pixel, so that the focus ring is drawn crisp.
    const double centreX = std::round(std::clamp(QRectF(handle).center().x(), inset, width() - inset));
    const double centreY = height() / 2.0;
    const bool enabled = isEnabled();
    const bool pressed = enabled && isSliderDown();
    const bool hovered = enabled && m_hovered;
    QVPainting::paintWithDisabledLook(*this, [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track(inset - trackHeight / 2, centreY - trackHeight / 2, width() - 2 * inset + trackHeight,
                           trackHeight);
        const QRectF thumb(centreX - thumbSide / 2, centreY - thumbSide / 2, thumbSide, thumbSide);
        // The track stops short of the thumb by the focus ring's room (and a pixel), so that the
        // ring never has to stand out from the track's blue.
        QPainterPath aroundThumb;
        aroundThumb.addEllipse(thumb.adjusted(-QVFocusMark::margin - 1, -QVFocusMark::margin - 1,
                                              QVFocusMark::margin + 1, QVFocusMark::margin + 1));
        QPainterPath everywhere;
        everywhere.addRect(QRectF(rect()));
        painter.setClipPath(everywhere.subtracted(aroundThumb));
        QVPainting::fillRoundedRect(painter, track, trackHeight / 2, QVColor::well.resolve(this));
        QVPainting::fillRoundedRect(painter, QRectF(track.topLeft(), QPointF(centreX, track.bottom())), trackHeight / 2,
                                    QVColor::action.resolve(this));
        painter.setClipping(false);
        const QColor face = (pressed ? QVColor::hover : QVColor::card).resolve(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(face);
        painter.drawEllipse(thumb);
        painter.setPen(QPen((hovered || pressed ? QVColor::textSecondary : QVColor::borderStrong).resolve(this), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(thumb.adjusted(0.5, 0.5, -0.5, -0.5));
        QVFocusMark::paint(painter, *this, thumb, thumbSide / 2, face);
    });
}

} // namespace qv
