#pragma once

#include "QVAbstractButton.h"

#include <optional>

namespace qv {

// The button at the top of the step list of a session with a screen recording: a play symbol,
// "Full recording" with the recording's length below it when known, and a chevron. The whole
// 52-point row takes clicks.
class RecordingHeaderButton final : public QVAbstractButton {
    Q_OBJECT
public:
    explicit RecordingHeaderButton(QWidget* parent = nullptr);

    void setDuration(std::optional<double> seconds);
    // The length as shown, empty when the session gives none.
    QString durationText() const { return m_durationText; }

    QSize sizeHint() const override { return {208, rowHeight}; }
    static constexpr int rowHeight = 52;

protected:
    void paintControl(QPainter& painter, const QVControlState& state) override;

private:
    QString m_durationText;
};

} // namespace qv
