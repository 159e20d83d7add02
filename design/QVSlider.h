#pragma once

#include <QSlider>

namespace qv {

// A horizontal slider: a thin track, filled in the action colour up to a round thumb. It keeps
// QSlider's whole positions, keys and signals. A continuous slider (setContinuousRange) maps its
// fine positions linearly onto any range of doubles, its ends onto the range's ends: showing a
// value reports nothing; the user's moves (dragging, clicking the track, keys) emit `moved`.
class QVSlider : public QSlider {
    Q_OBJECT

public:
    static constexpr int continuousPositions = 10000;

    explicit QVSlider(QWidget* parent = nullptr);

    // Makes the slider continuous over [lower, upper] and shows `value` (held within the range).
    void setContinuousRange(double lower, double upper, double value);
    double lower() const { return m_lower; }
    double upper() const { return m_upper; }
    // The value under the thumb of a continuous slider.
    double continuousValue() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A continuous slider's new value.
    void moved(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double m_lower = 0;
    double m_upper = 1;
    bool m_continuous = false;
    bool m_hovered = false;
};

} // namespace qv
