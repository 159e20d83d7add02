#pragma once

#include <QAbstractButton>
#include <QAccessible>

class QPainter;

namespace qv {

// The states a control of the windows is drawn in.
struct QVControlState {
    bool enabled = true;
    bool hovered = false; // the pointer is over it (never while disabled)
    bool pressed = false; // held down (never while disabled)
    bool focused = false; // it shows the focus mark (QVFocusMark)
    bool checked = false;
};

// The base of the clickable controls the windows draw themselves. It keeps what every such control
// shares, so that each draws only its face:
// - hover tracking, and the state of the moment as a QVControlState;
// - the disabled look: a disabled control is drawn dimmed as one picture (QVPainting);
// - the keyboard: Space presses it (Qt's own), and Return or Enter too unless it is checkable
//   (Return in a dialog then still reaches the dialog's default button);
// - what screen readers hear: a push button, or a check box when checkable, unless the control
//   names another role; the name is its accessible name, else its text, else its tool tip (never a
//   symbol's name); a press or toggle action clicks it.
// It takes the focus from the keyboard (Tab), not from clicks.
class QVAbstractButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit QVAbstractButton(QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    QVControlState controlState() const;

    // The role screen readers are given.
    QAccessible::Role accessibleRole() const;
    void setAccessibleRole(QAccessible::Role role) { m_role = role; }
    // A checkable button that shows and hides content: screen readers hear it expanded or
    // collapsed (a push button), not checked.
    bool expands() const { return m_expands; }
    void setExpands(bool expands) { m_expands = expands; }

protected:
    // Draws the control in `state`, on a painter over the whole widget (dimmed for disabled).
    virtual void paintControl(QPainter& painter, const QVControlState& state) = 0;

    void paintEvent(QPaintEvent* event) final;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_hovered = false;
    QAccessible::Role m_role = QAccessible::NoRole; // none: push button or check box
    bool m_expands = false;
};

} // namespace qv
