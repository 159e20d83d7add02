#pragma once

#include <QAbstractButton>

namespace qv {

// The pin of a session: "pin.fill" when pinned, "pin" otherwise, with the tool tip and accessible
// name of what a click does. On a card a round button over the picture; in a list row a square one
// that is filled while the session is pinned or the pointer is over its row.
class SessionPinButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Style { card, row };

    explicit SessionPinButton(Style style, QWidget* parent = nullptr);

    bool isPinned() const { return m_isPinned; }
    void setPinned(bool pinned);
    // The row fills the square while the pointer is over the row.
    void setRowHovered(bool hovered);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    bool m_isPinned = false;
    bool m_rowHovered = false;
};

} // namespace qv
