#include "DesignTestSupport.h"
#include "QVTagBadge.h"
#include "QVTagTone.h"

#include <QAccessible>

#include <gtest/gtest.h>

namespace qv {
namespace {

using test::sameColor;

TEST(TagTone, IndexFollowsTheLowerCasedTextAlone)
{
    const std::pair<QString, int> cases[] = {
        {QString(), 1},
        {QStringLiteral("abc"), 5},
        {QStringLiteral("ABC"), 5},
        {QStringLiteral("work"), 0},
        {QStringLiteral("Work"), 0},
        {QStringLiteral("Onboarding"), 4},
        {QStringLiteral("design"), 3},
        {QStringLiteral("urgent"), 2},
        // Not trimmed.
        {QStringLiteral("work "), 2},
        // Lower-casing keeps the sharp s: the two spellings get different tones.
        {QStringLiteral("Straße"), 2},
        {QStringLiteral("STRASSE"), 0},
        // Capital and small e with acute accent, both precomposed.
        {QStringLiteral("\u00C9"), 1},
        {QStringLiteral("\u00E9"), 1},
    };
    for (const auto& [title, index] : cases)
        EXPECT_EQ(QVTagTone::stableIndex(title), index) << title.toStdString();
    // Each character is lower-cased on its own: a final capital sigma becomes the ordinary small sigma.
    EXPECT_EQ(QVTagTone::stableIndex(QStringLiteral("ΟΔΟΣ")), QVTagTone::stableIndex(QStringLiteral("οδοσ")));
}

TEST(TagTone, PaletteHasSixTonesOfThreeColours)
{
    const auto& palette = QVTagTone::palette();
    ASSERT_EQ(palette.size(), 6u);
    EXPECT_EQ(palette[0].foreground, QVColor::dynamic(0x196B63, 0x7EDDD2));
    EXPECT_EQ(palette[2].background, QVColor::dynamic(0xF5ECD7, 0x3A3020));
    EXPECT_EQ(palette[5].border, QVColor::dynamic(0xC6B9DF, 0x554873));
    EXPECT_EQ(&QVTagTone::of(QStringLiteral("Work")), &palette[0]);
}

class TagBadgeTest : public test::DesignWidgetTest {};

TEST_F(TagBadgeTest, BadgeIsDrawnInItsToneAndStaysOneLine19PointsHigh)
{
    auto* badge = new QVTagBadge(QStringLiteral("a rather long tag that does not fit the space offered to it"));
    badge->setMaximumWidth(60);
    test::Host host(badge, QVAppearance::dark);
    host.resize(200, 40);
    host.show();
    EXPECT_EQ(badge->height(), 19);
    EXPECT_EQ(badge->width(), 60);
    const QVTagTone& tone = QVTagTone::of(badge->title());
    const QImage picture = badge->grab().toImage();
    EXPECT_TRUE(sameColor(picture.pixelColor(2, 9), tone.background.resolve(QVAppearance::dark)));
    EXPECT_TRUE(sameColor(picture.pixelColor(0, 9), tone.border.resolve(QVAppearance::dark)));
    // The dot, 5 points wide, 6 points in.
    EXPECT_TRUE(sameColor(picture.pixelColor(8, 9), tone.foreground.resolve(QVAppearance::dark)));
}

TEST_F(TagBadgeTest, IconIsAnEighteenPointSquareWithTheTagSymbol)
{
    auto* icon = new QVTagIcon(QStringLiteral("design"));
    test::Host host(icon, QVAppearance::light);
    host.show();
    EXPECT_EQ(icon->size(), QSize(18, 18));
    const QVTagTone& tone = QVTagTone::of(QStringLiteral("design"));
    const QImage picture = icon->grab().toImage();
    EXPECT_TRUE(sameColor(picture.pixelColor(2, 9), tone.background.resolve(QVAppearance::light)));
    // Somewhere in the middle the symbol is drawn in the tone's foreground.
    bool symbolDrawn = false;
    for (int y = 4; y < 14 && !symbolDrawn; ++y)
        for (int x = 4; x < 14 && !symbolDrawn; ++x)
            symbolDrawn = sameColor(picture.pixelColor(x, y), tone.foreground.resolve(QVAppearance::light), 8);
    EXPECT_TRUE(symbolDrawn);
    // Screen readers pass over it; the badge is one element named after the tag.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(icon)->state().invisible);
    QVTagBadge badge(QStringLiteral("design"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&badge)->text(QAccessible::Name), QStringLiteral("design"));
}

} // namespace
} // namespace qv
