#pragma once

#include "QVSymbolButton.h"
#include "QVToolTipBubble.h"
#include "ToolButtonContent.h"

#include <QPointer>

namespace qv {

// A button of the tool palette: a symbol button (square face) in a 28 × 26 point frame, its face
// shown while selected or hovered. While the pointer rests on it its QVToolTipBubble stands 36
// points to the right of its leading edge, over whatever lies there.
class ToolButton final : public QVSymbolButton {
    Q_OBJECT

public:
    // How the bubble is attached: centred on the button, or growing upwards from its bottom edge.
    enum class ToolTipAlignment { leading, bottomLeading };

    ToolButton(ToolButtonContent content, ToolTipAlignment alignment, QWidget* parent = nullptr);
    ~ToolButton() override;

    const ToolButtonContent& content() const { return m_content; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHovering() const { return isHovered(); }
    // The bubble while the pointer is on the button (also while it fades out), else none.
    QVToolTipBubble* bubble() const { return m_bubble; }

    static constexpr int bubbleOffset = 36;

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void presentBubble(bool presented);

    ToolButtonContent m_content;
    ToolTipAlignment m_alignment;
    bool m_selected = false;
    QPointer<QVToolTipBubble> m_bubble;
};

} // namespace qv
