#include "ContinuousSlider.h"

#include "ObjectInspectorContent.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace qv {

ContinuousSlider::ContinuousSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, positions);
    setSingleStep(positions / 100);
    setPageStep(positions / 10);
    connect(this, &QSlider::valueChanged, this, [this] { Q_EMIT moved(currentValue()); });
}

void ContinuousSlider::setSetting(const SliderSetting& setting)
{
    m_lower = setting.lower;
    m_upper = setting.upper;
    const double span = m_upper - m_lower;
    const double fraction = span > 0 ? (setting.value - m_lower) / span : 0;
    const QSignalBlocker quiet(this);
    setValue(int(std::lround(std::clamp(fraction, 0.0, 1.0) * positions)));
}

double ContinuousSlider::currentValue() const
{
    if (value() >= positions)
        return m_upper;
    return m_lower + (m_upper - m_lower) * value() / positions;
}

} // namespace qv
