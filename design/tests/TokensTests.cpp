#include "QVColor.h"
#include "QVFont.h"
#include "QVProportionalFace.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace qv {
namespace {

struct TokenRow {
    const char* name;
    QVDynamicColor token;
    std::uint32_t light;
    std::uint32_t dark;
};

TEST(DesignTokens, EveryColourHasItsLightAndDarkValue)
{
    const TokenRow rows[] = {
        {"canvas", QVColor::canvas, 0xF4F3F1, 0x191919},
        {"card", QVColor::card, 0xFFFFFF, 0x242424},
        {"well", QVColor::well, 0xE4E1DD, 0x2D2D2D},
        {"hover", QVColor::hover, 0xE9E6E2, 0x353535},
        {"sidebarHover", QVColor::sidebarHover, 0xE7E4E0, 0x383838},
        {"sidebarSelection", QVColor::sidebarSelection, 0xDDDAD6, 0x424242},
        {"toolTip", QVColor::toolTip, 0x292929, 0x303030},
        {"toolTipBorder", QVColor::toolTipBorder, 0x444444, 0x505050},
        {"text", QVColor::text, 0x211F1D, 0xF0F0F0},
        {"textSecondary", QVColor::textSecondary, 0x6F6862, 0xB3B3B3},
        {"textMuted", QVColor::textMuted, 0x8A8580, 0x7A7A7A},
        {"border", QVColor::border, 0xDDDAD6, 0x343434},
        {"borderStrong", QVColor::borderStrong, 0xC8C4BF, 0x484848},
        {"ink", QVColor::ink, 0x2C2A28, 0xF0EEEC},
        {"onInk", QVColor::onInk, 0xFFFFFF, 0x1A1A1A},
        {"inkPressed", QVColor::inkPressed, 0x000000, 0xD6D3CF},
        {"action", QVColor::action, 0x1677E8, 0x3B93F7},
        {"actionPressed", QVColor::actionPressed, 0x0E65CA, 0x2682E8},
        {"onAction", QVColor::onAction, 0xFFFFFF, 0xFFFFFF},
        {"accent", QVColor::accent, 0xEC3013, 0xFF563C},
        {"accentPressed", QVColor::accentPressed, 0xDD2B0F, 0xFF9783},
        {"accentSoft", QVColor::accentSoft, 0xFFE0D9, 0x2A1512},
        {"accentText", QVColor::accentText, 0xAE1800, 0xFF9783},
    };
    for (const TokenRow& row : rows) {
        for (const auto& [look, value] : {std::pair{QVAppearance::light, row.light}, std::pair{QVAppearance::dark, row.dark}}) {
            const QColor resolved = row.token.resolve(look);
            EXPECT_EQ(resolved.rgba(), qRgba(int(value >> 16), int((value >> 8) & 0xFF), int(value & 0xFF), 255))
                << row.name << (look == QVAppearance::dark ? " dark" : " light");
            EXPECT_EQ(resolved.spec(), QColor::Rgb) << row.name;
        }
    }
    // The accent in both looks as fractions of 255.
    EXPECT_FLOAT_EQ(QVColor::accent.resolve(QVAppearance::light).redF(), 236 / 255.f);
    EXPECT_FLOAT_EQ(QVColor::accent.resolve(QVAppearance::dark).blueF(), 60 / 255.f);
}

TEST(DesignTokens, HexValuesAreOpaqueAndIgnoreBitsAboveTheColour)
{
    EXPECT_EQ(colorFromHex(0x000000).rgba(), qRgba(0, 0, 0, 255));
    EXPECT_EQ(colorFromHex(0xFFFFFF).rgba(), qRgba(255, 255, 255, 255));
    EXPECT_EQ(colorFromHex(0xAB123456).rgba(), qRgba(0x12, 0x34, 0x56, 255));
    EXPECT_EQ(QVColor::dynamic(0xFF102030, 0x405060), (QVDynamicColor{0x102030, 0x405060}));
}

TEST(DesignTokens, FontsAreSizedInDeviceIndependentPixels)
{
    // A token of 20 points is 20 pixels high on a display of scale 1, whatever the screen's DPI says.
    EXPECT_EQ(QFontInfo(QVFont::paneTitle()).pixelSize(), 20);
    EXPECT_EQ(QFontInfo(QVFont::meta()).pixelSize(), 11);
    EXPECT_EQ(QVFont::text(12.5, QFont::Medium), QVFont::button());
    EXPECT_EQ(QVFont::itemTitle(), QVFont::button());
    EXPECT_EQ(QVFont::sectionLabel().weight(), QFont::DemiBold);
    EXPECT_EQ(QVFont::nav().weight(), QFont::Normal);
}

TEST(DesignTokens, AFaceWithLettersOfOneWidthGivesWayToAProportionalOne)
{
    // The Japanese default face of many systems; the program's dependencies install it.
    const QFont gothic(QStringLiteral("IPAGothic"));
    if (!QFontDatabase::writingSystems(QFontInfo(gothic).family()).contains(QFontDatabase::Japanese))
        GTEST_SKIP() << "IPAGothic is not installed";
    const QFont chosen = QVFont::proportional(gothic);
    const QFontMetricsF metrics(chosen);
    EXPECT_NE(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('M')));
    EXPECT_TRUE(QFontDatabase::writingSystems(QFontInfo(chosen).family()).contains(QFontDatabase::Japanese));
    const QFont sans(QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(QVFont::proportional(sans), sans);
}

} // namespace
} // namespace qv
