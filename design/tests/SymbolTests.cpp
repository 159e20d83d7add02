#include "DesignTestSupport.h"
#include "QVColor.h"
#include "QVSymbol.h"
#include "QVTheme.h"

#include <QApplication>
#include <QPainter>

#include <gtest/gtest.h>

namespace qv {
namespace {

int inkedPixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    return count;
}

// An empty picture, or a box of one colour (what an icon Qt cannot draw comes out as).
bool oneColour(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != picture.pixel(0, 0))
                return false;
    return true;
}

TEST(Symbols, EverySymbolOfTheTableHasAPicture)
{
    const QStringList symbols = QVSymbol::symbols();
    ASSERT_FALSE(symbols.isEmpty());
    for (const QString& symbol : symbols) {
        EXPECT_NE(QVSymbol::source(symbol), QVSymbol::Source::placeholder) << symbol.toStdString();
        const QImage picture = QVSymbol::pixmap(symbol, 16, Qt::red, 1).toImage();
        EXPECT_GT(inkedPixels(picture), 6) << symbol.toStdString();
        EXPECT_FALSE(oneColour(picture)) << symbol.toStdString();
    }
    EXPECT_EQ(QVSymbol::iconName(QStringLiteral("xmark")), QStringLiteral("window-close-symbolic"));
    // Offscreen there is no desktop icon theme: the installed Adwaita theme stands in.
    EXPECT_EQ(QVSymbol::source(QStringLiteral("xmark")), QVSymbol::Source::iconTheme);
    EXPECT_EQ(QVSymbol::source(QStringLiteral("chevron.up.chevron.down")), QVSymbol::Source::ownGlyph);
}

TEST(Symbols, AnUnknownSymbolIsNeverBlank)
{
    EXPECT_TRUE(QVSymbol::iconName(QStringLiteral("no.such.symbol")).isEmpty());
    EXPECT_EQ(QVSymbol::source(QStringLiteral("no.such.symbol")), QVSymbol::Source::placeholder);
    EXPECT_FALSE(QVSymbol::icon(QStringLiteral("no.such.symbol")).isNull());
    EXPECT_GT(inkedPixels(QVSymbol::pixmap(QStringLiteral("no.such.symbol"), 16, Qt::red, 1).toImage()), 6);
}

TEST(Symbols, SymbolsAreDrawnInOneColourAtTheirSize)
{
    const QPixmap picture = QVSymbol::pixmap(QStringLiteral("tag.fill"), 15, QColor(0x12, 0x34, 0x56), 2);
    EXPECT_EQ(picture.size(), QSize(40, 40));
    EXPECT_EQ(picture.devicePixelRatio(), 2);
    const QImage image = picture.toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 255) {
                EXPECT_TRUE(test::sameColor(pixel, QColor(0x12, 0x34, 0x56)));
            }
        }
}

TEST(Symbols, IconsTakeTheTextColourOfTheApplicationsLook)
{
    // Menus and buttons draw icons as given: a theme's dark glyph would vanish on a dark menu.
    const QPalette before = QApplication::palette();
    const QIcon play = QVSymbol::icon(QStringLiteral("play.fill"));
    for (const QVAppearance look : {QVAppearance::light, QVAppearance::dark}) {
        QApplication::setPalette(QVTheme::palette(look));
        for (const auto& [mode, color] : {std::pair{QIcon::Normal, QVColor::text.resolve(look)},
                                          std::pair{QIcon::Disabled, QVColor::textMuted.resolve(look)}}) {
            const QImage image = play.pixmap(QSize(32, 32), mode).toImage();
            int inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel.alpha() == 255) {
                        ++inked;
                        EXPECT_TRUE(test::sameColor(pixel, color)) << int(look) << " " << int(mode);
                    }
                }
            EXPECT_GT(inked, 20) << int(look) << " " << int(mode);
        }
    }
    QApplication::setPalette(before);
}

TEST(Symbols, TheTrayIconShowsOnDarkAndLightPanelsInEitherLook)
{
    // The panel is not drawn in the program's look: the icon must stand out on a black panel and on
    // a white one alike, and be the same picture whichever look the program has.
    const QPalette before = QApplication::palette();
    std::vector<QImage> pictures;
    for (const QVAppearance look : {QVAppearance::light, QVAppearance::dark}) {
        QApplication::setPalette(QVTheme::palette(look));
        pictures.push_back(QVSymbol::panelIcon(QStringLiteral("record.circle")).pixmap(QSize(22, 22)).toImage());
    }
    QApplication::setPalette(before);
    EXPECT_EQ(pictures[0], pictures[1]);
    for (const QColor panel : {QColor(Qt::black), QColor(Qt::white), QColor(0x30, 0x30, 0x30), QColor(0xf6, 0xf5, 0xf4)}) {
        QImage onPanel(pictures[0].size(), QImage::Format_ARGB32);
        onPanel.fill(panel);
        QPainter painter(&onPanel);
        painter.drawImage(QPoint(), pictures[0]);
        painter.end();
        int standingOut = 0;
        for (int y = 0; y < onPanel.height(); ++y)
            for (int x = 0; x < onPanel.width(); ++x)
                standingOut += qAbs(qGray(onPanel.pixel(x, y)) - qGray(panel.rgb())) > 128 ? 1 : 0;
        EXPECT_GT(standingOut, 20) << panel.name().toStdString();
    }
}

} // namespace
} // namespace qv
