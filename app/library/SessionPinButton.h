#pragma once

#include "QVSymbolButton.h"

namespace qv {

// The pin of a session: "pin.fill" when pinned, "pin" otherwise, with the tool tip and accessible
// name of what a click does. On a card a round button over the picture; in a list row a square one
// that is filled while the session is pinned or the pointer is over its row.
class SessionPinButton : public QVSymbolButton {
    Q_OBJECT

public:
    enum class Style { card, row };

    explicit SessionPinButton(Style style, QWidget* parent = nullptr);

    bool isPinned() const { return m_isPinned; }
    void setPinned(bool pinned);
    // The row fills the square while the pointer is over the row.
    void setRowHovered(bool hovered);

private:
    void followState();

    Style m_style;
    bool m_isPinned = false;
    bool m_rowHovered = false;
};

} // namespace qv
