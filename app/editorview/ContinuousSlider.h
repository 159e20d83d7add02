#pragma once

#include <QSlider>

namespace qv {

struct SliderSetting;

// A horizontal slider over any range of doubles, without steps: the thumb's fine positions map
// linearly onto the range, its ends onto the range's ends. Showing a setting never reports a move;
// only the author's moves (dragging, clicking the track, keys) emit `moved`.
class ContinuousSlider final : public QSlider {
    Q_OBJECT
public:
    static constexpr int positions = 10000;

    explicit ContinuousSlider(QWidget* parent = nullptr);

    void setSetting(const SliderSetting& setting);
    double lower() const { return m_lower; }
    double upper() const { return m_upper; }
    // The value under the thumb.
    double currentValue() const;

Q_SIGNALS:
    void moved(double value);

private:
    double m_lower = 0;
    double m_upper = 1;
};

} // namespace qv
