#include "DesignTestSupport.h"
#include "QVButton.h"
#include "QVFont.h"
#include "QVLengths.h"

#include <QApplication>
#include <QHBoxLayout>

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

TEST(ButtonLook, PrimaryAndAccentChangeOnlyWhenPressed)
{
    for (const bool hovered : {false, true}) {
        EXPECT_EQ(buttonLook(QVPrimaryButtonStyle{}, {.hovered = hovered}).face, QVColor::action);
        EXPECT_EQ(buttonLook(QVPrimaryButtonStyle{}, {.hovered = hovered, .pressed = true}).face, QVColor::actionPressed);
        EXPECT_EQ(buttonLook(QVAccentButtonStyle{}, {.hovered = hovered}).face, QVColor::accent);
        EXPECT_EQ(buttonLook(QVAccentButtonStyle{}, {.hovered = hovered, .pressed = true}).face, QVColor::accentPressed);
    }
    const QVButtonLook disabled = buttonLook(QVPrimaryButtonStyle{}, {.enabled = false});
    EXPECT_EQ(disabled.face, QVColor::action);
    EXPECT_EQ(disabled.label, QVColor::onAction);
    EXPECT_EQ(disabled.opacity, 1);
    EXPECT_FALSE(disabled.outline);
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

        // Disabled: the card face at 0.48 opacity over the black background, even under the pointer.
        button->setEnabled(false);
        hover(*button, true);
        const QColor card = QVColor::card.resolve(look);
        const QColor dimmed = QColor::fromRgbF(card.redF() * 0.48f, card.greenF() * 0.48f, card.blueF() * 0.48f);
        EXPECT_TRUE(sameColor(pixelAt(host.grab(button->geometry()).toImage(), 6, 18), dimmed, 2));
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

} // namespace
} // namespace qv
