#include "DarkTextOnLight.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>

using namespace qv;

namespace {

// A screen's kinds of ground for text, side by side: a light page with dark text, a selection's
// highlight on it with white text, a terminal's dark area with light text, and a noisy photo.
struct Screen {
    QImage grey;
    QRect page{0, 0, 400, 200};
    QRect highlight{40, 120, 200, 22};
    QRect terminal{400, 0, 400, 200};
    QRect photo{800, 0, 200, 200};
};

Screen drawnScreen()
{
    Screen screen;
    QImage colour(1000, 200, QImage::Format_RGB32);
    QPainter painter(&colour);
    painter.fillRect(screen.page, QColor(250, 250, 250));
    painter.fillRect(screen.terminal, QColor(30, 30, 30));
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(QColor(40, 40, 40));
    painter.drawText(QPointF(40, 60), QStringLiteral("Meeting notes: contact"));
    painter.fillRect(screen.highlight, QColor(53, 132, 228));
    painter.setPen(Qt::white);
    painter.drawText(QPointF(42, 136), QStringLiteral("jane.doe@example.com"));
    painter.setPen(QColor(208, 208, 208));
    painter.drawText(QPointF(420, 60), QStringLiteral("$ echo ghp_Q7fT2mXw9LpA3nR8"));
    painter.end();
    for (int y = screen.photo.top(); y <= screen.photo.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(colour.scanLine(y));
        for (int x = screen.photo.left(); x <= screen.photo.right(); ++x) {
            const int level = (x * 37 + y * 91 + (x * y) % 13 * 11) % 256;
            row[x] = qRgb(level, (level * 3) % 256, 255 - level);
        }
    }
    screen.grey = colour.convertToFormat(QImage::Format_Grayscale8);
    return screen;
}

// The lightest and darkest levels inside a rectangle.
std::pair<int, int> levels(const QImage& grey, const QRect& area)
{
    int darkest = 255, lightest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            darkest = std::min(darkest, int(grey.pixelColor(x, y).red()));
            lightest = std::max(lightest, int(grey.pixelColor(x, y).red()));
        }
    }
    return {darkest, lightest};
}

TEST(DarkTextOnLight, WritesTheTextOfEveryPlainGroundDarkOnWhiteAndLeavesPhotosAlone)
{
    const Screen screen = drawnScreen();
    const QImage read = darkTextOnLight(screen.grey);
    ASSERT_EQ(read.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(read.size(), screen.grey.size());

    // Each ground is white, each text on it dark: the page's, the highlight's and the terminal's.
    for (const QRect& text : {QRect(40, 45, 190, 20), QRect(42, 122, 180, 18), QRect(420, 45, 240, 20)}) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_LE(levels(read, text).first, 60) << "the text is dark";
    }
    for (const QPoint ground : {QPoint(300, 20), QPoint(230, 125), QPoint(700, 150)})
        EXPECT_EQ(read.pixelColor(ground).red(), 255) << ground.x() << "," << ground.y();
    // The highlight's edges leave no frame around the words it holds.
    const QRect around = screen.highlight.adjusted(-2, -2, 2, 2);
    for (const QRect& edge : {QRect(around.left(), around.top(), around.width(), 2),
                              QRect(around.left(), around.bottom() - 1, around.width(), 2)})
        EXPECT_GE(levels(read, edge).first, 250) << testing::PrintToString(edge);
    // A photo's inside, away from the grounds beside it, is as it was.
    const QRect inside = screen.photo.adjusted(12, 12, -12, -12);
    EXPECT_EQ(read.copy(inside), screen.grey.copy(inside));
}

TEST(DarkTextOnLight, GivesBackAPictureThatIsNotGrey)
{
    QImage colour(20, 10, QImage::Format_RGB32);
    colour.fill(Qt::red);
    EXPECT_EQ(darkTextOnLight(colour), colour);
}

} // namespace
