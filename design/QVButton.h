#pragma once

#include "QVColor.h"

#include <QPointer>
#include <QPushButton>

#include <optional>
#include <variant>

class QPainter;

namespace qv {

class QVFocusRing;
class QVTransition;

// The three looks of the text buttons of the application; every one of them dims to
// QVPainting::disabledOpacity when the button is disabled. A style is a plain value given to a
// QVButton. A height of nullopt makes the button as high as its label plus 7 points above and
// below; a given height fixes the button's height and drops that padding.

// Solid blue face, white label; `fillsWidth` spreads the button over the width it is offered.
struct QVPrimaryButtonStyle {
    bool fillsWidth = false;
    std::optional<double> height = std::nullopt;
};

// Card-coloured face with an outline, hover and press feedback.
struct QVSecondaryButtonStyle {
    std::optional<double> height = std::nullopt;
};

// Solid accent face, white label.
struct QVAccentButtonStyle {
    bool fillsWidth = false;
    std::optional<double> height = std::nullopt;
};

using QVButtonStyle = std::variant<QVPrimaryButtonStyle, QVSecondaryButtonStyle, QVAccentButtonStyle>;

struct QVButtonState {
    bool enabled = true;
    bool hovered = false;
    bool pressed = false;
};

// What a button shows in one state.
struct QVButtonLook {
    QVDynamicColor face;
    std::optional<QVDynamicColor> outline; // 1 point wide, inside the edge
    QVDynamicColor label;
    double opacity = 1;
    double scale = 1; // about the centre

    friend bool operator==(const QVButtonLook&, const QVButtonLook&) = default;
};

// The look of a style in a state.
QVButtonLook buttonLook(const QVButtonStyle& style, QVButtonState state);

// A text button drawn in one of the three styles: font QVFont::button, 14 points of padding left
// and right, corner radius 7, the whole rectangle clickable. The secondary style eases into hover
// changes over 0.12 s and into presses over 0.08 s (see QVMotion); the others change at once. The
// text is plain text (an ampersand is no mnemonic). Its face fills it; the focus mark stands
// outside it (QVFocusRing). It is a QPushButton: Space or Return press it
// while it has the focus, whatever its autoDefault, and in a dialog setDefault(true) makes Return
// click it from a control that does not take Return (a text field, a list).
//
//     auto* save = new QVButton(saveTitle, QVPrimaryButtonStyle{.fillsWidth = true});
//     connect(save, &QPushButton::clicked, this, &Sheet::save);
class QVButton : public QPushButton {
    Q_OBJECT

public:
    explicit QVButton(const QString& text, QVButtonStyle style = QVSecondaryButtonStyle{}, QWidget* parent = nullptr);
    ~QVButton() override;

    // Hides QAbstractButton::setText, which would read an ampersand as a mnemonic.
    void setText(const QString& text);

    // A symbol (QVSymbol) before the text, in the label's colour; empty for none.
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);

    QVButtonStyle buttonStyle() const { return m_style; }
    void setButtonStyle(QVButtonStyle style);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QVButtonState currentState() const;
    // The button at full opacity, `t` of the way from the look it leaves to `to`.
    void paintButton(QPainter& painter, const QVButtonLook& to, double t) const;
    void followState();

    QVButtonStyle m_style;
    QString m_symbol;
    bool m_hovered = false;
    QVButtonState m_shownState;
    QVButtonLook m_from;
    QVTransition* m_transition;
    QPointer<QVFocusRing> m_focusRing; // made at the first focus
};

} // namespace qv
