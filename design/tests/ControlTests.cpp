// The controls of the design system: every one of them shows its focus mark and its disabled look
// in both looks, tells screen readers what it is, and answers the keys of its kind.
#include "ControlSamples.h"

#include <QAccessible>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qv {
namespace {

using test::ControlState;
using test::pixelAt;
using test::sameColor;

class ControlTest : public test::DesignWidgetTest {};

TEST_F(ControlTest, EveryControlDrawsAFocusMarkAndADisabledLookInBothLooks)
{
    for (const test::ControlSample& sample : test::controlSamples()) {
        for (const QVAppearance look : {QVAppearance::light, QVAppearance::dark}) {
            SCOPED_TRACE(std::string(sample.name) + (look == QVAppearance::light ? ", light" : ", dark"));
            const QImage rest = test::renderControl(sample, ControlState::rest, look);
            EXPECT_NE(test::renderControl(sample, ControlState::focused, look), rest) << "no focus mark";
            EXPECT_NE(test::renderControl(sample, ControlState::disabled, look), rest) << "disabled looks enabled";
        }
    }
}

TEST_F(ControlTest, TheFocusMarkOfAnOnSwitchStandsApartFromItsTrack)
{
    for (const QVAppearance look : {QVAppearance::light, QVAppearance::dark}) {
        auto* control = new QVSwitch(QStringLiteral("Cover page"));
        const QColor background = QVColor::canvas.resolve(look);
        test::Host window(control, look, background);
        window.show();
        control->setChecked(true);
        const QRectF track = control->trackRect();
        const double middle = track.center().y();
        // Left of the track: first the gap, then the ring.
        const auto gap = [&] { return pixelAt(control->grab().toImage(), track.left() - 0.5, middle); };
        const auto ring = [&] { return pixelAt(control->grab().toImage(), track.left() - QVFocusMark::margin + 0.5, middle); };
        EXPECT_TRUE(sameColor(ring(), background));
        test::enter({control, control}, window, ControlState::focused);
        EXPECT_TRUE(sameColor(gap(), background, 24)) << "the mark touches the track";
        EXPECT_TRUE(sameColor(ring(), QVColor::action.resolve(look), 24));
    }
}

TEST_F(ControlTest, TheMarkOnAFaceOfTheActionColourIsDrawnInItsLabelColour)
{
    auto* primary = new QVButton(QStringLiteral("Export"), QVPrimaryButtonStyle{});
    test::Host window(primary, QVAppearance::light, Qt::black);
    window.show();
    test::enter({primary, primary}, window, ControlState::focused);
    const QImage picture = primary->grab().toImage();
    EXPECT_TRUE(sameColor(pixelAt(picture, 1, picture.height() / 2), QVColor::onAction.resolve(QVAppearance::light), 24));
}

QAccessibleInterface* accessible(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

TEST_F(ControlTest, ScreenReadersHearWhatEachControlIsAndItsName)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* toggle = new QVSwitch(QStringLiteral("Cover page"));
    auto* segments = new QVSegmentedControl({QStringLiteral("Standard"), QStringLiteral("High")});
    segments->setAccessibleName(QStringLiteral("Image quality"));
    auto* symbolSegments = new QVSegmentedControl(
        std::vector<QVSegmentedControl::Segment>{{.title = {}, .symbol = QStringLiteral("list.bullet"), .label = QStringLiteral("List")}});
    auto* symbol = new QVSymbolButton(QStringLiteral("checkmark.circle.fill"), QStringLiteral("Confirm"), {});
    auto* titled = new QVSymbolButton(QStringLiteral("plus"), QStringLiteral("Start a new capture"), {});
    titled->setTitle(QStringLiteral("New Capture"));
    auto* link = new QVLinkButton(QStringLiteral("Open Settings"));
    auto* tile = new QVChoiceTile({.symbol = QStringLiteral("doc.richtext"), .title = QStringLiteral("PDF")});
    auto* dot = new QVSwatch(Qt::red, QStringLiteral("Red"));
    auto* well = new QVSwatch(Qt::red, QStringLiteral("Accent colour"), QVSwatch::Shape::well);
    auto* stepper = new QVStepper(QStringLiteral("Looser"), QStringLiteral("Tighter"));
    auto* spinner = new QVSpinner(16, {}, QStringLiteral("Testing the connection"));
    auto* close = new QVCloseButton(QStringLiteral("Close"));
    auto* row = new QVSidebarRow(new QVLabel(QStringLiteral("Pinned"), QVFont::nav(), QVColor::text));
    row->setAccessibleName(QStringLiteral("Pinned"));
    row->setSelected(true);
    for (QWidget* widget : std::initializer_list<QWidget*>{toggle, segments, symbolSegments, symbol, titled, link, tile,
                                                            dot, well, stepper, spinner, close, row})
        layout->addWidget(widget);
    toggle->setChecked(true);

    struct Case {
        QWidget* widget;
        QAccessible::Role role;
        QString name;
    };
    const Case cases[] = {
        {toggle, QAccessible::CheckBox, QStringLiteral("Cover page")},
        {segments, QAccessible::Grouping, QStringLiteral("Image quality")},
        {segments->segment(1), QAccessible::RadioButton, QStringLiteral("High")},
        {symbolSegments->segment(0), QAccessible::RadioButton, QStringLiteral("List")},
        // Named by its label, never by its symbol; a titled one by its title.
        {symbol, QAccessible::Button, QStringLiteral("Confirm")},
        {titled, QAccessible::Button, QStringLiteral("New Capture")},
        {link, QAccessible::Button, QStringLiteral("Open Settings")},
        {tile, QAccessible::CheckBox, QStringLiteral("PDF")},
        {dot, QAccessible::CheckBox, QStringLiteral("Red")},
        {well, QAccessible::Button, QStringLiteral("Accent colour")},
        {stepper->increaseButton(), QAccessible::Button, QStringLiteral("Tighter")},
        {spinner, QAccessible::Animation, QStringLiteral("Testing the connection")},
        {close, QAccessible::Button, QStringLiteral("Close")},
        {row, QAccessible::Button, QStringLiteral("Pinned")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QAccessibleInterface* interface = accessible(c.widget);
        ASSERT_TRUE(interface);
        EXPECT_EQ(interface->role(), c.role);
        EXPECT_EQ(interface->text(QAccessible::Name), c.name);
    }
    EXPECT_TRUE(accessible(toggle)->state().checkable);
    EXPECT_TRUE(accessible(toggle)->state().checked);
    EXPECT_TRUE(accessible(segments->segment(0))->state().checked);
    EXPECT_FALSE(accessible(segments->segment(1))->state().checked);
    EXPECT_TRUE(accessible(row)->state().selected);
    // A tool tip that says more than the name is the description.
    EXPECT_EQ(accessible(titled)->text(QAccessible::Description), QStringLiteral("Start a new capture"));
    EXPECT_TRUE(accessible(symbol)->text(QAccessible::Description).isEmpty());

    // Their actions press them as a click would.
    QSignalSpy pressed(link, &QAbstractButton::clicked);
    accessible(link)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pressed.count(), 1);
    accessible(toggle)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(toggle->isChecked());
    link->setEnabled(false);
    EXPECT_TRUE(accessible(link)->state().disabled);
    accessible(link)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pressed.count(), 1);
}

TEST_F(ControlTest, ReturnAndSpacePressAFocusedButtonAndSpaceAloneFlipsAChoice)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QList<QAbstractButton*> buttons{new QVButton(QStringLiteral("Export"), QVPrimaryButtonStyle{}),
                                    new QVButton(QStringLiteral("Cancel"), QVSecondaryButtonStyle{}),
                                    new QVButton(QStringLiteral("Start"), QVAccentButtonStyle{}),
                                    new QVSymbolButton(QStringLiteral("trash"), QStringLiteral("Delete"), {}),
                                    new QVLinkButton(QStringLiteral("Back"), QVLinkButton::Tone::plain),
                                    new QVCloseButton(QStringLiteral("Close"))};
    auto* toggle = new QVSwitch(QStringLiteral("Watermark"));
    auto* row = new QVSidebarRow(new QVLabel(QStringLiteral("Pinned"), QVFont::nav(), QVColor::text));
    for (QWidget* widget : buttons)
        layout->addWidget(widget);
    layout->addWidget(toggle);
    layout->addWidget(row);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (QAbstractButton* button : buttons) {
        SCOPED_TRACE(button->accessibleName().toStdString());
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter);
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(clicks.count(), 3);
    }
    QSignalSpy rowClicks(row, &QVSidebarRow::clicked);
    row->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row, Qt::Key_Return);
    QTest::keyClick(row, Qt::Key_Space);
    EXPECT_EQ(rowClicks.count(), 2);
    toggle->setFocus(Qt::TabFocusReason);
    QTest::keyClick(toggle, Qt::Key_Space);
    EXPECT_TRUE(toggle->isChecked());
    QTest::keyClick(toggle, Qt::Key_Return); // left to the window's default button
    EXPECT_TRUE(toggle->isChecked());
}

TEST_F(ControlTest, ArrowsChooseTheNeighbouringSegmentAndStopAtTheEnds)
{
    QVSegmentedControl control({QStringLiteral("PDF"), QStringLiteral("Markdown"), QStringLiteral("HTML")});
    control.show();
    control.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&control));
    QSignalSpy chosen(&control, &QVSegmentedControl::activated);
    control.segment(0)->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Left})
        QTest::keyClick(QApplication::focusWidget(), key);
    ASSERT_EQ(chosen.count(), 3); // the third step right would leave the control
    EXPECT_EQ(chosen.at(2).at(0).toInt(), 1);
    EXPECT_EQ(control.currentIndex(), 1);
    EXPECT_TRUE(control.segment(1)->hasFocus());
    // A value that is not offered chooses none.
    control.setCurrentIndex(-1);
    EXPECT_EQ(control.currentIndex(), -1);
    for (int index = 0; index < control.count(); ++index)
        EXPECT_FALSE(control.segment(index)->isChecked());
}

TEST_F(ControlTest, ASwatchRowRingsOnlyWhatItsOwnerSelects)
{
    std::uint32_t stored = 0x17A34A;
    QVSwatchRow row({{0xEC3013, QStringLiteral("Red")}, {0x17A34A, QStringLiteral("Green")}}, stored,
                    [&stored](std::uint32_t chosen) {
                        if (chosen != 0xEC3013) // the owner refuses red
                            stored = chosen;
                    });
    row.show();
    EXPECT_TRUE(row.swatch(1)->isChecked());
    QTest::mouseClick(row.swatch(0), Qt::LeftButton);
    EXPECT_FALSE(row.swatch(0)->isChecked());
    EXPECT_TRUE(row.swatch(1)->isChecked());
    row.setSelected(0xEC3013);
    EXPECT_TRUE(row.swatch(0)->isChecked());
    row.setSelected(0x123456);
    EXPECT_FALSE(row.swatch(0)->isChecked());
    EXPECT_FALSE(row.swatch(1)->isChecked());
}

} // namespace
} // namespace qv
