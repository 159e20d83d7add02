#pragma once

// Every control of the design system, made as the tests and the gallery show it, and pictured in
// one of its states in one look.

#include "DesignTestSupport.h"
#include "QVDesignSystem.h"
#include "QVPainting.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <optional>
#include <vector>

namespace qv::test {

enum class ControlState { rest, hovered, pressed, focused, checked, disabled };

inline constexpr std::array allControlStates{ControlState::rest,    ControlState::hovered, ControlState::pressed,
                                             ControlState::focused, ControlState::checked, ControlState::disabled};

inline const char* name(ControlState state)
{
    switch (state) {
    case ControlState::rest:
        return "rest";
    case ControlState::hovered:
        return "hovered";
    case ControlState::pressed:
        return "pressed";
    case ControlState::focused:
        return "focused";
    case ControlState::checked:
        return "checked";
    case ControlState::disabled:
        return "disabled";
    }
    return "";
}

// A control just made: the widget laid out, the part of it that takes the pointer, presses and the
// focus, and how it shows a choice (none for a control that has no checked state).
struct MadeControl {
    QWidget* control;
    QWidget* target;
    std::function<void()> check{};
};

struct ControlSample {
    const char* name;
    std::function<MadeControl()> make;
    // The controls of the dark capture panels are shown on their panel's colour.
    std::optional<QColor> background{};
};

inline MadeControl button(QAbstractButton* made)
{
    std::function<void()> check;
    if (made->isCheckable())
        check = [made] { made->setChecked(true); };
    return {made, made, check};
}

inline std::vector<ControlSample> controlSamples()
{
    const auto segmented = [] {
        auto* control = new QVSegmentedControl({QStringLiteral("Standard"), QStringLiteral("High"), QStringLiteral("Best")});
        control->setFixedWidth(220);
        return MadeControl{control, control->segment(1), [control] { control->setCurrentIndex(1); }};
    };
    const auto stepper = [](bool atUpperLimit) {
        return [=] {
            auto* control = new QVStepper(QStringLiteral("Looser"), QStringLiteral("Tighter"));
            control->setCanStep(true, !atUpperLimit);
            return MadeControl{control, control->decreaseButton()};
        };
    };
    const auto slider = [] {
        auto* control = new QVSlider;
        control->setFixedWidth(140);
        control->setContinuousRange(0, 10, 4);
        return MadeControl{control, control};
    };
    const auto field = [] {
        auto* control = new QVDialogTextField(QStringLiteral("Model"));
        control->setText(QStringLiteral("gpt-4o-mini"));
        control->setFixedWidth(200);
        return MadeControl{control, control->lineEdit()};
    };
    const auto tile = [] {
        auto* control = new QVChoiceTile({.symbol = QStringLiteral("doc.richtext"), .title = QStringLiteral("PDF"),
                                          .subtitle = QStringLiteral("Paginated")});
        control->setFixedWidth(180);
        return button(control);
    };
    const auto symbolButton = [](QString symbol, QString label, QVSymbolButton::Look look, QString title = {},
                                 bool checkable = false) {
        return [=] {
            auto* control = new QVSymbolButton(symbol, label, look);
            if (!title.isEmpty())
                control->setTitle(title);
            control->setCheckable(checkable);
            return button(control);
        };
    };
    // The row the button belongs to is under the pointer.
    const auto highlighted = [] {
        auto* control = new QVSymbolButton(QStringLiteral("ellipsis"), QStringLiteral("More"),
                                           {.face = QVSymbolButton::Face::square, .frame = QSize(24, 24)});
        return MadeControl{control, control, [control] { control->setHighlighted(true); }};
    };
    const auto sidebarRow = [] {
        auto* row = new QVSidebarRow(new QVLabel(QStringLiteral("All captures"), QVFont::nav(), QVColor::text), 30);
        row->setFixedWidth(180);
        return MadeControl{row, row, [row] { row->setSelected(true); }};
    };
    return {
        {"Primary button", [] { return button(new QVButton(QStringLiteral("Export"), QVPrimaryButtonStyle{})); }},
        {"Secondary button", [] { return button(new QVButton(QStringLiteral("Cancel"), QVSecondaryButtonStyle{})); }},
        {"Accent button", [] { return button(new QVButton(QStringLiteral("Start Capture"), QVAccentButtonStyle{})); }},
        {"Switch", [] { return button(new QVSwitch(QStringLiteral("Cover page"))); }},
        {"Small switch", [] { return button(new QVSwitch(QStringLiteral("Watermark"), QVSwitch::Size::small)); }},
        {"Segmented control", segmented},
        {"Symbol button", symbolButton(QStringLiteral("trash"), QStringLiteral("Delete"), {.color = QVColor::textSecondary, .frame = QSize(22, 22)})},
        {"Toolbar button", symbolButton(QStringLiteral("plus"), QStringLiteral("New capture"), {.face = QVSymbolButton::Face::square}, QStringLiteral("New Capture"))},
        {"Tool button", symbolButton(QStringLiteral("arrow.up.right"), QStringLiteral("Arrow"), {.face = QVSymbolButton::Face::square, .frame = QSize(28, 28)}, {}, true)},
        {"Row button (checked: row hovered)", highlighted},
        {"Round symbol button", symbolButton(QStringLiteral("pin"), QStringLiteral("Pin"), {.symbolSize = 11, .face = QVSymbolButton::Face::circle, .frame = QSize(26, 26)})},
        {"Panel symbol button",
         symbolButton(QStringLiteral("pause.fill"), QStringLiteral("Pause"), {.color = QVPainting::plainWhite, .face = QVSymbolButton::Face::overlay, .frame = QSize(24, 24)}),
         QColor(0x1E, 0x1E, 0x1E)},
        {"Link button", [] { return button(new QVLinkButton(QStringLiteral("Open Settings"))); }},
        {"Plain text button", [] { return button(new QVLinkButton(QStringLiteral("Back"), QVLinkButton::Tone::plain)); }},
        {"Choice tile", tile},
        {"Colour dot", [] { return button(new QVSwatch(QColor(0x25, 0x63, 0xEB), QStringLiteral("Blue"))); }},
        {"Colour well", [] { return button(new QVSwatch(QColor(0xEC, 0x30, 0x13), QStringLiteral("Accent"), QVSwatch::Shape::well)); }},
        {"Stepper", stepper(false)},
        {"Stepper at its upper limit", stepper(true)},
        {"Slider", slider},
        {"Close button", [] { return button(new QVCloseButton(QStringLiteral("Close"))); }},
        {"Menu trigger", [] { return button(new QVMenuTriggerLabel(QStringLiteral("Compact layout"))); }},
        {"Text field", field},
        {"Sidebar row", sidebarRow},
    };
}

// Puts the control in `state`: the pointer over it, held down, with the focus from the keyboard,
// showing a choice, or disabled.
inline void enter(const MadeControl& made, QWidget& window, ControlState state)
{
    switch (state) {
    case ControlState::rest:
        break;
    case ControlState::hovered:
        hover(*made.target, true);
        break;
    case ControlState::pressed:
        if (auto* pressable = qobject_cast<QAbstractButton*>(made.target))
            pressable->setDown(true);
        else if (auto* slider = qobject_cast<QAbstractSlider*>(made.target))
            slider->setSliderDown(true);
        break;
    case ControlState::focused:
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        window.setAttribute(Qt::WA_KeyboardFocusChange);
        made.target->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(made.target->hasFocus());
        break;
    case ControlState::checked:
        if (made.check)
            made.check();
        break;
    case ControlState::disabled:
        made.control->setEnabled(false);
        break;
    }
}

// The control in `state` in `look`, with the room around it where a focus mark may stand.
inline QImage renderControl(const ControlSample& sample, ControlState state, QVAppearance look)
{
    const MadeControl made = sample.make();
    Host window(made.control, look, sample.background.value_or(QVColor::canvas.resolve(look)));
    window.layout()->setContentsMargins(6, 6, 6, 6);
    window.show();
    // A shown window may give its first field the focus, and the pointer may rest where the window
    // opened: only the focused state keeps the focus, only the hovered one the pointer.
    QCoreApplication::processEvents();
    if (QWidget* focused = window.focusWidget())
        focused->clearFocus();
    hover(*made.target, false);
    enter(made, window, state);
    QCoreApplication::processEvents();
    return window.grab(made.control->geometry().adjusted(-6, -6, 6, 6)).toImage();
}

} // namespace qv::test
