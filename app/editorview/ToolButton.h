#pragma once

#include "ToolButtonContent.h"

#include <QAbstractButton>
#include "ToolTipBubble.h"

#include <QPointer>

namespace qv {

class ToolTipBubble;

// A button of the tool palette: a symbol in a 28 × 26 point frame whose whole rectangle takes
// clicks, with the hover colour behind it while selected or hovered. While the pointer rests on it
// its ToolTipBubble stands 36 points to the right of its leading edge, over whatever lies there.
class ToolButton final : public QAbstractButton {
    Q_OBJECT
public:
    // How the bubble is attached: centred on the button, or growing upwards from its bottom edge.
    enum class ToolTipAlignment { leading, bottomLeading };

    ToolButton(ToolButtonContent content, ToolTipAlignment alignment, QWidget* parent = nullptr);
    ~ToolButton() override;

    const ToolButtonContent& content() const { return m_content; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHovering() const { return m_hovering; }
    // The bubble while the pointer is on the button (also while it fades out), else none.
    ToolTipBubble* bubble() const { return m_bubble; }

    QSize sizeHint() const override { return {28, 26}; }

    static constexpr int bubbleOffset = 36;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);

    ToolButtonContent m_content;
    ToolTipAlignment m_alignment;
    bool m_selected = false;
    bool m_hovering = false;
    QPointer<ToolTipBubble> m_bubble;
};

} // namespace qv
