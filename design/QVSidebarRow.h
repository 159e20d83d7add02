#pragma once

#include "QVColor.h"
#include "QVLengths.h"

#include <QWidget>

#include <optional>

namespace qv {

class QVTransition;

struct QVSidebarRowState {
    bool isSelected = false;
    bool drawsSelection = true;
    bool isHovering = false;
};

// The background of a sidebar row in a state; nullopt draws none.
std::optional<QVDynamicColor> sidebarRowBackground(QVSidebarRowState state);

// A row of a sidebar: the caller's content, leading-aligned over the full width with 12 points of
// padding left and right, `height` points high, on a rounded (radius 7) background that marks the
// selection (when the row draws it) and the pointer (0.12 s). The whole row is clickable; Tab
// reaches it and Space or Return click it. Screen readers hear a button, named by the caller
// (setAccessibleName), selected while the row is.
class QVSidebarRow : public QWidget {
    Q_OBJECT

public:
    explicit QVSidebarRow(QWidget* content, double height = QVControlSize::sidebarRowHeight,
                          QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    bool isSelected() const { return m_state.isSelected; }
    void setSelected(bool selected);
    bool drawsSelection() const { return m_state.drawsSelection; }
    void setDrawsSelection(bool draws);
    bool isHovering() const { return m_state.isHovering; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void changeState(QVSidebarRowState state, int milliseconds);

    QWidget* m_content;
    QVSidebarRowState m_state;
    std::optional<QVDynamicColor> m_from;
    QVTransition* m_transition;
    bool m_pressed = false;
};

} // namespace qv
