#pragma once

#include <QObject>

class QVariantAnimation;
class QWidget;

namespace qv {

// Whether the design system animates its state changes (hover, press). Tests and the gallery turn
// motion off so that every state shows its final look at once.
namespace QVMotion {
void setEnabled(bool enabled);
bool isEnabled();

// How long the change to a new look takes: after the pointer enters or leaves, and after a press
// or release.
inline constexpr int hoverMilliseconds = 120;
inline constexpr int pressMilliseconds = 80;
} // namespace QVMotion

// The progress (0 to 1, ease-out) of a widget's change from one look to the next; repaints the
// widget at every step. Jumps to 1 at once (without repainting: the caller has a paint under way or
// asks for one) when motion is off or the widget is not visible.
class QVTransition : public QObject {
    Q_OBJECT

public:
    explicit QVTransition(QWidget* widget);

    // Starts again from 0 and reaches 1 after `milliseconds`.
    void start(int milliseconds);
    double progress() const { return m_progress; }

private:
    QWidget* m_widget;
    QVariantAnimation* m_animation;
    double m_progress = 1;
};

} // namespace qv
