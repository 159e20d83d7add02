// The controls of the design system: every one of them shows its focus mark and its disabled look
// in both looks, tells screen readers what it is, and answers the keys of its kind.
#include "ControlSamples.h"
#include "KeyboardWalk.h"
#include "TestEnvironment.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>

namespace qv {
namespace {

using test::ControlState;
using test::pixelAt;
using test::sameColor;

class ControlTest : public test::DesignWidgetTest {};

// The focus mark as a person sees it: what the focused picture changed of the resting one.
// Crossing the changed area through its middle, from each of its four sides, the first band of
// changed pixels must be at least the mark's width and stand out: at least half of it (and one
// pixel at the least) by QVFocusMark's minimum contrast against both what it covers and the
// window. A few corner pixels, a hairline or a colour lost on its face fail.
struct MarkMeasure {
    QRect changed;
    // The band met from the left, right, top and bottom; 0 where it does not stand out.
    std::array<int, 4> bands{};

    int thinnest() const { return *std::min_element(bands.begin(), bands.end()); }
};

MarkMeasure measureMark(const QImage& rest, const QImage& focused, const QColor& window)
{
    MarkMeasure measure;
    const auto stands = [&](int x, int y) {
        const QColor mark = focused.pixelColor(x, y);
        return rest.pixel(x, y) != focused.pixel(x, y) && QVFocusMark::contrast(mark, rest.pixelColor(x, y)) >= QVFocusMark::minimumContrast
               && QVFocusMark::contrast(mark, window) >= QVFocusMark::minimumContrast;
    };
    for (int y = 0; y < rest.height(); ++y) {
        for (int x = 0; x < rest.width(); ++x) {
            if (rest.pixel(x, y) != focused.pixel(x, y))
                measure.changed |= QRect(x, y, 1, 1);
        }
    }
    if (measure.changed.isEmpty())
        return measure;
    // From one edge of the changed area inwards along a line: the first run of changed pixels.
    const auto band = [&](QPoint from, QPoint step, int length) {
        const auto changed = [&](int at) {
            const int x = from.x() + at * step.x();
            const int y = from.y() + at * step.y();
            return rest.pixel(x, y) != focused.pixel(x, y);
        };
        int at = 0;
        while (at < length && !changed(at))
            ++at;
        int run = 0;
        int standing = 0;
        for (; at < length && changed(at); ++at) {
            ++run;
            standing += stands(from.x() + at * step.x(), from.y() + at * step.y()) ? 1 : 0;
        }
        return standing > 0 && 2 * standing >= run ? run : 0;
    };
    const QRect& area = measure.changed;
    const QPoint middle = area.center();
    measure.bands = {band({area.left(), middle.y()}, {1, 0}, area.width() / 2),
                     band({area.right(), middle.y()}, {-1, 0}, area.width() / 2),
                     band({middle.x(), area.top()}, {0, 1}, area.height() / 2),
                     band({middle.x(), area.bottom()}, {0, -1}, area.height() / 2)};
    return measure;
}

TEST_F(ControlTest, EveryControlDrawsAFocusRingThatStandsOutAndADisabledLookInBothLooks)
{
    for (const test::ControlSample& sample : test::controlSamples()) {
        for (const QVAppearance look : {QVAppearance::light, QVAppearance::dark}) {
            SCOPED_TRACE(std::string(sample.name) + (look == QVAppearance::light ? ", light" : ", dark"));
            const QImage rest = test::renderControl(sample, ControlState::rest, look);
            const QImage focused = test::renderControl(sample, ControlState::focused, look);
            const MarkMeasure mark = measureMark(rest, focused, sample.background.value_or(QVColor::canvas.resolve(look)));
            EXPECT_GE(mark.thinnest(), int(QVFocusMark::width))
                << "focus ring bands " << mark.bands[0] << " " << mark.bands[1] << " " << mark.bands[2] << " "
                << mark.bands[3];
            EXPECT_NE(test::renderControl(sample, ControlState::disabled, look), rest) << "disabled looks enabled";
        }
    }
}

TEST_F(ControlTest, TheRingMeasureFailsAMarkThatIsFaintThinOrOnlyCorners)
{
    QImage rest(40, 30, QImage::Format_RGB32);
    rest.fill(QColor(0xF4, 0xF3, 0xF1));
    QPainter face(&rest);
    face.fillRect(QRect(8, 8, 24, 14), QColor(0x16, 0x77, 0xE8));
    face.end();
    const auto marked = [&](const QColor& colour, int width, bool cornersOnly) {
        QImage picture = rest.copy();
        QPainter painter(&picture);
        const QRect ring(5, 5, 30, 20);
        for (int inset = 0; inset < width; ++inset) {
            const QRect line = ring.adjusted(inset, inset, -inset, -inset);
            if (cornersOnly) {
                for (const QPoint corner : {line.topLeft(), line.topRight(), line.bottomLeft(), line.bottomRight()})
                    painter.fillRect(QRect(corner, QSize(1, 1)), colour);
            } else {
                painter.setPen(colour);
                painter.drawRect(line);
            }
        }
        return picture;
    };
    const QColor window(0xF4, 0xF3, 0xF1);
    EXPECT_GE(measureMark(rest, marked(QColor(0x21, 0x1F, 0x1D), 2, false), window).thinnest(), 2);
    EXPECT_LT(measureMark(rest, marked(QColor(0x21, 0x1F, 0x1D), 1, false), window).thinnest(), 2) << "a hairline";
    EXPECT_LT(measureMark(rest, marked(QColor(0x21, 0x1F, 0x1D), 2, true), window).thinnest(), 2) << "corners";
    EXPECT_LT(measureMark(rest, marked(QColor(0xDD, 0xDD, 0xDD), 2, false), window).thinnest(), 2) << "faint";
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
        EXPECT_GE(QVFocusMark::contrast(ring(), background), QVFocusMark::minimumContrast);
        EXPECT_GE(QVFocusMark::contrast(ring(), pixelAt(control->grab().toImage(), track.left() + 4, middle)),
                  QVFocusMark::minimumContrast) << "lost beside the track";
    }
}

TEST_F(ControlTest, AFilledButtonIsRingedOutsideItsFaceInAColourApartFromFaceAndWindow)
{
    for (const QVButtonStyle style : {QVButtonStyle(QVPrimaryButtonStyle{}), QVButtonStyle(QVAccentButtonStyle{})}) {
        for (const QVAppearance look : {QVAppearance::light, QVAppearance::dark}) {
            auto* button = new QVButton(QStringLiteral("Export"), style);
            const QColor background = QVColor::canvas.resolve(look);
            test::Host window(button, look, background);
            window.layout()->setContentsMargins(6, 6, 6, 6);
            window.show();
            QCoreApplication::processEvents();
            if (QWidget* focused = window.focusWidget())
                focused->clearFocus();
            test::enter({button, button}, window, ControlState::focused);
            const QImage picture = window.grab().toImage();
            const QPoint left = button->geometry().topLeft() + QPoint(0, button->height() / 2);
            const QColor face = picture.pixelColor(left + QPoint(1, 0));
            EXPECT_TRUE(sameColor(picture.pixelColor(left - QPoint(1, 0)), background, 24)) << "the gap";
            for (const int x : {2, 3}) {
                const QColor ring = picture.pixelColor(left - QPoint(x, 0));
                EXPECT_GE(QVFocusMark::contrast(ring, face), QVFocusMark::minimumContrast) << x;
                EXPECT_GE(QVFocusMark::contrast(ring, background), QVFocusMark::minimumContrast) << x;
            }
            // It goes with the focus.
            button->clearFocus();
            QCoreApplication::processEvents();
            EXPECT_TRUE(sameColor(window.grab().toImage().pixelColor(left - QPoint(2, 0)), background, 1));
        }
    }
}

QAccessibleInterface* accessible(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

TEST_F(ControlTest, AWindowOpenedFromTheKeyboardShowsTheFocusMarkAtOnce)
{
    QWidget window;
    auto* opener = new QVButton(QStringLiteral("Export…"), QVPrimaryButtonStyle{});
    (new QVBoxLayout(&window))->addWidget(opener);
    std::unique_ptr<QDialog> sheet;
    QVButton* first = nullptr;
    const auto open = [&] {
        sheet = std::make_unique<QDialog>(&window);
        first = new QVButton(QStringLiteral("Export"), QVPrimaryButtonStyle{});
        (new QVBoxLayout(sheet.get()))->addWidget(first);
        sheet->show();
        first->setFocus();
    };
    auto* shortcut = new QAction(&window);
    shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    window.addAction(shortcut);
    QObject::connect(shortcut, &QAction::triggered, &window, open);
    QObject::connect(opener, &QAbstractButton::clicked, &window, open);
    window.show();
    // Whether the first control of a window opened by `trigger` shows the mark once the window
    // manager has given the window the focus.
    const auto markedWhenOpenedBy = [&](const std::function<void()>& trigger) {
        window.activateWindow();
        EXPECT_TRUE(test::waitUntil([&] { return window.isActiveWindow(); }));
        trigger();
        if (!sheet)
            return false;
        sheet->activateWindow();
        EXPECT_TRUE(test::waitUntil([&] { return first->hasFocus(); }));
        return QVFocusMark::isShown(*first);
    };
    EXPECT_FALSE(markedWhenOpenedBy([&] { QTest::mouseClick(opener, Qt::LeftButton); })) << "opened with the mouse";
    sheet.reset();
    EXPECT_TRUE(markedWhenOpenedBy([&] { QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier); }))
        << "opened with Ctrl+E";
}

TEST_F(ControlTest, AnExclusiveChoiceIsOneTabStopOfRadioButtonsMovedByTheArrows)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QVButton(QStringLiteral("Before"));
    auto* segments = new QVSegmentedControl({QStringLiteral("Standard"), QStringLiteral("High"), QStringLiteral("Best")});
    std::vector<std::uint32_t> picked;
    auto* colours = new QVSwatchRow({{0xFF0000, QStringLiteral("Red")}, {0x00FF00, QStringLiteral("Green")}}, 0x00FF00,
                                    [&](std::uint32_t rgb) { picked.push_back(rgb); });
    auto* after = new QVButton(QStringLiteral("After"));
    for (QWidget* each : {static_cast<QWidget*>(before), static_cast<QWidget*>(segments), static_cast<QWidget*>(colours),
                          static_cast<QWidget*>(after)})
        layout->addWidget(each);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    segments->setCurrentIndex(1);

    const std::vector<QAbstractButton*> choices{segments->segment(0), segments->segment(1), segments->segment(2),
                                                colours->swatch(0), colours->swatch(1)};
    for (QAbstractButton* choice : choices) {
        QAccessibleInterface* heard = accessible(choice);
        EXPECT_EQ(heard->role(), QAccessible::RadioButton) << choice->text().toStdString();
        EXPECT_EQ(heard->state().checked, choice->isChecked());
    }
    // Tab: Before, the chosen segment, the chosen colour, After.
    before->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> stops;
    for (int count = 0; count < 4; ++count) {
        test::pressKey(window, Qt::Key_Tab);
        stops.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(stops, (std::vector<QWidget*>{segments->segment(1), colours->swatch(1), after, before}));

    // The arrows move the choice, and stop at the ends.
    segments->segment(1)->setFocus(Qt::TabFocusReason);
    QSignalSpy activated(segments, &QVSegmentedControl::activated);
    test::pressKey(window, Qt::Key_Right);
    EXPECT_EQ(segments->currentIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), segments->segment(2));
    test::pressKey(window, Qt::Key_Right);
    EXPECT_EQ(segments->currentIndex(), 2);
    test::pressKey(window, Qt::Key_Up);
    EXPECT_EQ(segments->currentIndex(), 1);
    EXPECT_EQ(activated.count(), 2);
    colours->swatch(1)->setFocus(Qt::TabFocusReason);
    test::pressKey(window, Qt::Key_Left);
    EXPECT_EQ(picked, std::vector<std::uint32_t>{0xFF0000});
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
