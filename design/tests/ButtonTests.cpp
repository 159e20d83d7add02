#include "DesignTestSupport.h"
#include "QVButton.h"
#include "QVFont.h"
#include "QVLengths.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace qv {
namespace {

using test::hover;
using test::pixelAt;
using test::sameColor;

class ButtonTest : public test::DesignWidgetTest {};

TEST(ButtonLook, SecondaryStatesFollowTheTable)
{
    const QVSecondaryButtonStyle secondary;
    struct Case {
        QVButtonState state;
        QVDynamicColor face;
        QVDynamicColor outline;
        QVDynamicColor label;
        double opacity;
        double scale;
    };
    const Case cases[] = {
        {{.enabled = true}, QVColor::card, QVColor::borderStrong, QVColor::text, 1, 1},
        {{.enabled = true, .hovered = true}, QVColor::well, QVColor::textSecondary, QVColor::text, 1, 1},
        {{.enabled = true, .pressed = true}, QVColor::hover, QVColor::borderStrong, QVColor::text, 1, 0.98},
        // Pressed wins over hovered; the hovered outline stays.
        {{.enabled = true, .hovered = true, .pressed = true}, QVColor::hover, QVColor::textSecondary, QVColor::text, 1, 0.98},
        // Disabled: no hover or press feedback at all.
        {{.enabled = false, .hovered = true, .pressed = true}, QVColor::card, QVColor::borderStrong, QVColor::textMuted, 0.48, 1},
    };
    for (const Case& c : cases) {
        const QVButtonLook look = buttonLook(secondary, c.state);
        EXPECT_EQ(look.face, c.face);
        EXPECT_EQ(look.outline, c.outline);
        EXPECT_EQ(look.label, c.label);
        EXPECT_EQ(look.opacity, c.opacity);
        EXPECT_EQ(look.scale, c.scale);
    }
}

TEST(ButtonLook, PrimaryAndAccentChangeWhenPressedAndDimWhenDisabled)
{
    for (const bool hovered : {false, true}) {
        EXPECT_EQ(buttonLook(QVPrimaryButtonStyle{}, {.hovered = hovered}).face, QVColor::action);
        EXPECT_EQ(buttonLook(QVPrimaryButtonStyle{}, {.hovered = hovered, .pressed = true}).face, QVColor::actionPressed);
        EXPECT_EQ(buttonLook(QVAccentButtonStyle{}, {.hovered = hovered}).face, QVColor::accent);
        EXPECT_EQ(buttonLook(QVAccentButtonStyle{}, {.hovered = hovered, .pressed = true}).face, QVColor::accentPressed);
    }
    for (const QVButtonStyle style : {QVButtonStyle{QVPrimaryButtonStyle{}}, QVButtonStyle{QVAccentButtonStyle{}}}) {
        const QVButtonLook disabled = buttonLook(style, {.enabled = false, .hovered = true, .pressed = true});
        EXPECT_EQ(disabled.face, buttonLook(style, {}).face);
        EXPECT_EQ(disabled.label, buttonLook(style, {}).label);
        EXPECT_EQ(disabled.opacity, 0.48);
        EXPECT_FALSE(disabled.outline);
    }
    EXPECT_EQ(buttonLook(QVAccentButtonStyle{}, {}).label.light, 0xFFFFFFu);
    EXPECT_EQ(buttonLook(QVPrimaryButtonStyle{}, {.pressed = true}).scale, 1);
}

TEST_F(ButtonTest, SecondaryFacesShowOnScreenInBothLooks)
{
    for (const QVAppearance look : {QVAppearance::light, QVAppearance::dark}) {
        auto* button = new QVButton(QStringLiteral("Go"), QVSecondaryButtonStyle{.height = 36});
        button->setFixedWidth(200);
        test::Host host(button, look, Qt::black);
        host.resize(300, 60);
        host.show();
        const auto face = [&] { return pixelAt(button->grab().toImage(), 6, 18); };
        const auto edge = [&] { return pixelAt(button->grab().toImage(), 0, 18); };

        EXPECT_TRUE(sameColor(face(), QVColor::card.resolve(look)));
        EXPECT_TRUE(sameColor(edge(), QVColor::borderStrong.resolve(look)));
        hover(*button, true);
        EXPECT_TRUE(sameColor(face(), QVColor::well.resolve(look)));
        EXPECT_TRUE(sameColor(edge(), QVColor::textSecondary.resolve(look)));
        button->setDown(true);
        EXPECT_TRUE(sameColor(face(), QVColor::hover.resolve(look)));
        // Scaled to 0.98 about the centre: the outline has moved inwards from the edge.
        EXPECT_TRUE(sameColor(pixelAt(host.grab().toImage(), 0, 18), Qt::black));
        button->setDown(false);
        hover(*button, false);
        EXPECT_TRUE(sameColor(face(), QVColor::card.resolve(look)));

        // Disabled: the card face and the borderStrong outline at 0.48 opacity over the black
        // background, even under the pointer and pressed (so not scaled either).
        button->setEnabled(false);
        hover(*button, true);
        button->setDown(true);
        const auto dimmed = [](const QColor& color) {
            return QColor::fromRgbF(color.redF() * 0.48f, color.greenF() * 0.48f, color.blueF() * 0.48f);
        };
        const QImage disabled = host.grab(button->geometry()).toImage();
        EXPECT_TRUE(sameColor(pixelAt(disabled, 6, 18), dimmed(QVColor::card.resolve(look)), 2));
        EXPECT_TRUE(sameColor(pixelAt(disabled, 0, 18), dimmed(QVColor::borderStrong.resolve(look)), 2));
    }
}

TEST_F(ButtonTest, HeightsComeFromTheStyleOrTheLabel)
{
    QVButton fixed(QStringLiteral("Save"), QVSecondaryButtonStyle{.height = QVControlSize::dialogButtonHeight});
    EXPECT_EQ(fixed.sizeHint().height(), 36);
    QVButton natural(QStringLiteral("Save"), QVSecondaryButtonStyle{});
    EXPECT_EQ(natural.sizeHint().height(), qCeil(QFontMetricsF(QVFont::button()).height() + 14));
    QVButton primary(QStringLiteral("Save"), QVPrimaryButtonStyle{.height = 30});
    EXPECT_EQ(primary.sizeHint().height(), 30);
    // 14 points left and right of the label.
    EXPECT_EQ(natural.sizeHint().width(), qCeil(QFontMetricsF(QVFont::button()).horizontalAdvance(QStringLiteral("Save")) + 28));
}

TEST_F(ButtonTest, ASymbolStandsBeforeTheLabelInItsColour)
{
    QVButton plain(QStringLiteral("Export"), QVSecondaryButtonStyle{.height = 40});
    QVButton withSymbol(QStringLiteral("Export"), QVSecondaryButtonStyle{.height = 40});
    withSymbol.setSymbol(QStringLiteral("square.and.arrow.up"));
    EXPECT_GT(withSymbol.sizeHint().width(), plain.sizeHint().width() + 12);
    // Both as wide as the symbol one: the label moves right and something is drawn left of it.
    for (QVButton* button : {&plain, &withSymbol})
        button->resize(withSymbol.sizeHint());
    const QImage without = plain.grab().toImage();
    const QImage with = withSymbol.grab().toImage();
    int differing = 0;
    for (int x = 14; x < 30; ++x) {
        for (int y = 12; y < 28; ++y)
            differing += without.pixel(x, y) != with.pixel(x, y);
    }
    EXPECT_GT(differing, 10);
}

TEST_F(ButtonTest, FillingPrimaryTakesTheOfferedWidthOthersKeepTheirOwn)
{
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* filling = new QVButton(QStringLiteral("Continue"), QVPrimaryButtonStyle{.fillsWidth = true});
    auto* plain = new QVButton(QStringLiteral("Back"), QVSecondaryButtonStyle{});
    layout->addWidget(filling);
    layout->addWidget(plain);
    row.resize(400, 40);
    row.show();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(plain->width(), plain->sizeHint().width());
    EXPECT_EQ(filling->width(), 400 - plain->width() - layout->spacing());
}

TEST_F(ButtonTest, PrimaryAndAccentFacesAndPlainTextLabels)
{
    auto* primary = new QVButton(QStringLiteral("<b>x</b>"), QVPrimaryButtonStyle{.height = 36});
    test::Host host(primary, QVAppearance::dark);
    host.show();
    EXPECT_TRUE(sameColor(pixelAt(primary->grab().toImage(), 6, 18), QVColor::action.resolve(QVAppearance::dark)));
    primary->setDown(true);
    EXPECT_TRUE(sameColor(pixelAt(primary->grab().toImage(), 6, 18), QVColor::actionPressed.resolve(QVAppearance::dark)));
    // Markup is text: the label is as wide as its characters.
    EXPECT_GT(primary->sizeHint().width(), QFontMetrics(QVFont::button()).horizontalAdvance(QStringLiteral("x")) + 28);

    primary->setButtonStyle(QVAccentButtonStyle{.height = 36});
    primary->setDown(false);
    EXPECT_TRUE(sameColor(pixelAt(primary->grab().toImage(), 6, 18), QVColor::accent.resolve(QVAppearance::dark)));
}

TEST(ButtonMotion, OnlyTheSecondaryStyleEasesIntoHoverAndPress)
{
    ASSERT_TRUE(QVMotion::isEnabled());
    auto* secondary = new QVButton(QStringLiteral("Go"), QVSecondaryButtonStyle{.height = 36});
    auto* primary = new QVButton(QStringLiteral("Go"), QVPrimaryButtonStyle{.height = 36});
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(secondary);
    layout->addWidget(primary);
    QVTheme::setAppearance(&window, QVAppearance::light);
    window.show();
    const auto face = [](QVButton* button) { return pixelAt(button->grab().toImage(), 6, 18); };
    const auto change = [](QVButton* button) { return button->findChild<QVariantAnimation*>(); };
    ASSERT_TRUE(change(secondary) && change(primary));

    // The change starts from the old look and takes 0.12 s after the pointer enters, 0.08 s after a press.
    hover(*secondary, true);
    EXPECT_TRUE(sameColor(face(secondary), QVColor::card.resolve(QVAppearance::light)));
    EXPECT_EQ(change(secondary)->state(), QAbstractAnimation::Running);
    EXPECT_EQ(change(secondary)->duration(), 120);
    secondary->setDown(true);
    EXPECT_TRUE(sameColor(face(secondary), QVColor::well.resolve(QVAppearance::light)));
    EXPECT_EQ(change(secondary)->duration(), 80);
    EXPECT_EQ(change(secondary)->easingCurve().type(), QEasingCurve::OutQuad);

    // The primary face changes at once.
    primary->setDown(true);
    EXPECT_TRUE(sameColor(face(primary), QVColor::actionPressed.resolve(QVAppearance::light)));
    EXPECT_NE(change(primary)->state(), QAbstractAnimation::Running);
}

TEST_F(ButtonTest, AnAmpersandInATitleIsACharacterNotAShortcut)
{
    auto* button = new QVButton(QStringLiteral("R&D"), QVSecondaryButtonStyle{});
    test::Host host(button);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::keyClick(&host, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(button->text(), QStringLiteral("R&D"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), QStringLiteral("R&D"));
    button->setText(QStringLiteral("Q&A"));
    EXPECT_TRUE(button->shortcut().isEmpty());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), QStringLiteral("Q&A"));
}

} // namespace
} // namespace qv
