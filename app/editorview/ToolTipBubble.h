#pragma once

#include "ToolButtonContent.h"

#include <QWidget>

class QVariantAnimation;

namespace qv {

// The dark bubble beside a palette button while the pointer rests on it: the title with the
// tool's key in a small capsule, and a sentence below. It comes and goes with a short fade and
// slide, and lets clicks through to what lies under it.
class ToolTipBubble final : public QWidget {
    Q_OBJECT
public:
    explicit ToolTipBubble(ToolTipDescriptor descriptor, QWidget* parent = nullptr);

    const ToolTipDescriptor& descriptor() const { return m_descriptor; }
    // Where the bubble stands once fully shown, in its parent's coordinates.
    void place(QPoint position);
    // Fades in or out; hidden once faded out.
    void setPresented(bool presented);
    bool isPresented() const { return m_presented; }

    static constexpr int bubbleWidth = 190;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setPresence(double presence);

    ToolTipDescriptor m_descriptor;
    bool m_presented = false;
    double m_presence = 0; // 0 gone, 1 fully shown
    QPoint m_position;
    QVariantAnimation* m_animation;
};

} // namespace qv
