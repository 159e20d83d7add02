#include "AnnotationGeometry.h"
#include "AnnotationRenderer.h"
#include "MarkFont.h"
#include "RenderTestSupport.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace qv {
namespace {

using test::countPixels;
using test::differingPixels;
using test::filledImage;
using test::pixelAt;

// The picture with the marks drawn on it, the picture itself as the source.
QImage drawn(const std::vector<Annotation>& marks, const QImage& picture)
{
    QImage canvas = picture.copy();
    QPainter painter(&canvas);
    AnnotationRenderer::draw(marks, painter, picture.size(), picture);
    painter.end();
    return canvas;
}

Annotation mark(AnnotationKind kind, QPointF start, QPointF end, std::uint32_t color = 0xFF0000)
{
    return {.kind = kind, .start = start, .end = end, .colorHex = color, .lineWidth = 6, .fontSize = 20};
}

Annotation badge(QPointF at, QString text = {})
{
    Annotation result = mark(AnnotationKind::badge, at, at, 0x2050C0);
    result.text = std::move(text);
    return result;
}

const QImage white = filledImage(300, 200, Qt::white);

TEST(AnnotationRenderer, NothingToDrawLeavesThePicture)
{
    EXPECT_EQ(drawn({}, white), white);
    Annotation emptyText = mark(AnnotationKind::text, {10, 10}, {200, 100});
    EXPECT_EQ(drawn({emptyText}, white), white); // not even its box
    EXPECT_EQ(drawn({mark(AnnotationKind::arrow, {10, 10}, {10.5, 10})}, white), white); // too short for a head
}

TEST(AnnotationRenderer, BadgesAreNumberedAmongBadgesOnly)
{
    const QRect third(220, 60, 60, 60); // around the third badge at (250, 90)
    const QImage list = drawn({badge({50, 90}), mark(AnnotationKind::arrow, {20, 20}, {120, 20}), badge({150, 90}),
                               badge({250, 90})},
                              white);
    const QImage three = drawn({badge({250, 90}, "3")}, white);
    const QImage two = drawn({badge({250, 90}, "2")}, white);
    EXPECT_EQ(differingPixels(list, three, third), 0);
    EXPECT_GT(differingPixels(list, two, third), 0);

    // A badge with its own text shows it and still counts.
    const QImage lettered = drawn({badge({50, 90}, "A"), badge({250, 90})}, white);
    EXPECT_EQ(differingPixels(lettered, drawn({badge({50, 90}, "A"), badge({250, 90}, "2")}, white), white.rect()), 0);
    EXPECT_GT(differingPixels(lettered, drawn({badge({50, 90}), badge({250, 90})}, white), QRect(20, 60, 60, 60)), 0);
}

TEST(AnnotationRenderer, RedactionPixelatesTheSourceSoEarlierMarksDoNotShowThrough)
{
    const QImage grey = filledImage(300, 200, QColor(128, 128, 128));
    const Annotation arrow = mark(AnnotationKind::arrow, {10, 100}, {290, 100});
    const Annotation ring = mark(AnnotationKind::ellipse, {100, 50}, {200, 150});
    const QImage result = drawn({arrow, ring, mark(AnnotationKind::redaction, {80, 40}, {220, 160})}, grey);
    const QRgb plain = qRgb(128, 128, 128);
    EXPECT_EQ(countPixels(result, [&](int x, int y, QRgb pixel) {
                  return QRect(80, 40, 140, 120).contains(x, y) && pixel != plain;
              }),
              0);
    EXPECT_EQ(pixelAt(result, 40, 100), qRgb(255, 0, 0)); // the arrow outside the redaction stays
}

TEST(AnnotationRenderer, RedactionBlocksShareTheAreaEvenly)
{
    // Every pixel of the pattern differs, so a change between neighbours marks a block edge.
    const QImage pattern = test::patternImage(300, 200);
    const QRect area(10, 30, 100, 20);
    const QImage result = drawn({mark(AnnotationKind::redaction, area.topLeft(), area.bottomRight() + QPoint(1, 1))},
                                pattern);
    std::vector<int> columnEdges{0};
    for (int x = 1; x < area.width(); ++x) {
        if (result.pixel(area.left() + x, area.top()) != result.pixel(area.left() + x - 1, area.top()))
            columnEdges.push_back(x);
    }
    columnEdges.push_back(area.width());
    std::vector<int> rowEdges{0};
    for (int y = 1; y < area.height(); ++y) {
        if (result.pixel(area.left(), area.top() + y) != result.pixel(area.left(), area.top() + y - 1))
            rowEdges.push_back(y);
    }
    rowEdges.push_back(area.height());
    EXPECT_EQ(columnEdges, (std::vector<int>{0, 7, 15, 23, 30, 38, 46, 53, 61, 69, 76, 84, 92, 100}));
    EXPECT_EQ(rowEdges, (std::vector<int>{0, 6, 13, 20}));
    // The first block, columns 10...16 and rows 30...35, averages its pixels rounding down: red
    // (10 + ... + 16) / 7 = 13, green (30 + ... + 35) / 6 = 32.5 -> 32, blue from the mix.
    int blue = 0;
    for (int y = 30; y < 36; ++y) {
        for (int x = 10; x < 17; ++x)
            blue += (x * 7 + y * 13) % 256;
    }
    EXPECT_EQ(pixelAt(result, 12, 33), qRgb(13, 32, blue / 42));
    EXPECT_EQ(differingPixels(result, pattern, QRect(0, 0, 300, 30)), 0); // nothing outside the area
}

TEST(AnnotationRenderer, RedactionPixelatesOnlyWhereItOverlapsThePicture)
{
    const QImage pattern = test::patternImage(300, 200);
    const QImage partly = drawn({mark(AnnotationKind::redaction, {250, 150}, {400, 400})}, pattern);
    EXPECT_GT(differingPixels(partly, pattern, QRect(250, 150, 50, 50)), 0);
    EXPECT_EQ(differingPixels(partly, pattern, QRect(0, 0, 300, 150)), 0);
    EXPECT_EQ(drawn({mark(AnnotationKind::redaction, {310, 0}, {400, 100})}, pattern), pattern);
    EXPECT_EQ(drawn({mark(AnnotationKind::redaction, {10, 10}, {10, 60})}, pattern), pattern); // no width
}

TEST(AnnotationRenderer, HighlightMultipliesWhiteShowsTheColourBlackStaysBlack)
{
    QImage picture = filledImage(200, 100, Qt::white);
    QPainter(&picture).fillRect(QRect(100, 0, 100, 100), Qt::black);
    const QImage result = drawn({mark(AnnotationKind::highlight, {0, 0}, {200, 100}, 0xFFD000)}, picture);
    const QColor overWhite = QColor::fromRgb(pixelAt(result, 50, 50));
    // 34 % of the way from white to the colour.
    EXPECT_NEAR(overWhite.red(), 255, 1);
    EXPECT_NEAR(overWhite.green(), 255 - 0.34 * (255 - 0xD0), 1);
    EXPECT_NEAR(overWhite.blue(), 255 * 0.66, 1);
    EXPECT_EQ(pixelAt(result, 150, 50), qRgb(0, 0, 0));
}

TEST(AnnotationRenderer, OpacityIsClampedAndBadgeLabelsIgnoreIt)
{
    Annotation opaque = mark(AnnotationKind::rectangle, {50, 50}, {150, 150}, 0x0000FF);
    opaque.opacity = 1.5;
    EXPECT_EQ(pixelAt(drawn({opaque}, white), 52, 100), qRgb(0, 0, 255));

    Annotation invisible = opaque;
    invisible.opacity = -1;
    invisible.isFilled = true;
    EXPECT_EQ(drawn({invisible}, white), white);
    invisible.opacity = std::nan("");
    EXPECT_EQ(drawn({invisible}, white), white);

    // The circle disappears with the opacity; the white label does not (over black it shows).
    const QImage black = filledImage(300, 200, Qt::black);
    Annotation ghost = badge({150, 100}, "8");
    ghost.opacity = -1;
    ghost.fontSize = 60;
    EXPECT_GT(differingPixels(drawn({ghost}, black), black, QRect(90, 40, 120, 120)), 0);
}

TEST(AnnotationRenderer, FilledBoxesAreFaintAndStrokedInside)
{
    Annotation box = mark(AnnotationKind::rectangle, {50, 50}, {150, 150}, 0x0000FF);
    box.isFilled = true;
    const QImage result = drawn({box}, white);
    EXPECT_EQ(pixelAt(result, 50, 100), qRgb(0, 0, 255)); // the stroke lies inside the box
    EXPECT_EQ(pixelAt(result, 55, 100), qRgb(0, 0, 255));
    EXPECT_EQ(pixelAt(result, 49, 100), qRgb(255, 255, 255));
    const QColor inside = QColor::fromRgb(pixelAt(result, 100, 100)); // 28 % of the colour
    EXPECT_NEAR(inside.red(), 255 * 0.72, 1);
    EXPECT_NEAR(inside.blue(), 255, 1);

    // Thinner than its line: no stroke, still the fill.
    Annotation thin = mark(AnnotationKind::ellipse, {50, 50}, {54, 150}, 0x0000FF);
    thin.isFilled = true;
    thin.lineWidth = 10;
    const QColor middle = QColor::fromRgb(pixelAt(drawn({thin}, white), 52, 100));
    EXPECT_NEAR(middle.red(), 255 * 0.72, 2);
}

TEST(AnnotationRenderer, ArrowDrawsShaftAndHeadInItsColour)
{
    const QImage result = drawn({mark(AnnotationKind::arrow, {20, 100}, {220, 100}, 0x00A000)}, white);
    EXPECT_EQ(pixelAt(result, 100, 100), qRgb(0, 0xA0, 0));
    EXPECT_EQ(pixelAt(result, 210, 100), qRgb(0, 0xA0, 0));
    EXPECT_EQ(pixelAt(result, 100, 110), qRgb(255, 255, 255));
    const QRect bounds = AnnotationGeometry::displayBounds(mark(AnnotationKind::arrow, {20, 100}, {220, 100}))
                             .toAlignedRect();
    EXPECT_EQ(countPixels(result, [&](int x, int y, QRgb pixel) {
                  return !bounds.contains(x, y) && pixel != qRgb(255, 255, 255);
              }),
              0);
}

TEST(AnnotationRenderer, TextBoxGrowsToHoldEveryLineItWrapsOnto)
{
    // Placed by a click with font size 20: a box 80 wide, one line high before there is text.
    for (const QString& text : {QStringLiteral("Hi\nthere"), QStringLiteral("Click here first")}) {
        Annotation note = mark(AnnotationKind::text, {30, 40}, {30, 40}, 0x000000);
        note.text = text;
        const QRectF box = AnnotationGeometry::displayBounds(note);
        EXPECT_EQ(box.topLeft(), QPointF(30, 40));
        EXPECT_EQ(box.width(), 80);
        EXPECT_GE(box.height(), 2 * 20) << text.toStdString();
        const QImage picture = drawn({note}, white);
        // The last line is drawn, below the first, and all ink lies in the box.
        EXPECT_GT(differingPixels(picture, white, QRect(30, 40 + 28, 80, int(box.height()) - 28)), 0) << text.toStdString();
        EXPECT_EQ(countPixels(picture, [&](int x, int y, QRgb pixel) {
                      return !box.contains(x, y) && pixel != qRgb(255, 255, 255);
                  }),
                  0)
            << text.toStdString();
    }

    // A wider box takes the same text on one line again.
    Annotation wide = mark(AnnotationKind::text, {30, 40}, {280, 40}, 0x000000);
    wide.text = "Click here first";
    EXPECT_EQ(AnnotationGeometry::displayBounds(wide).height(), 28);
}

// A click places a text box 1.4 font sizes high and a badge's label box is 1.3 font sizes high for
// a label of 0.92: one line of any script must fit both, or the mark shows no text at all.
TEST(AnnotationRenderer, OneLineOfLatinChineseOrJapaneseFitsAPlacedTextAndABadge)
{
    for (const QString& text : {QStringLiteral("Save"), QStringLiteral("保存"), QStringLiteral("保存する"),
                                QStringLiteral("Save 保存する")}) {
        for (const double size : {12.0, 20.0, 34.0}) {
            Annotation placed = mark(AnnotationKind::text, {10, 10}, {10, 10}, 0x000000);
            placed.text = text;
            placed.fontSize = size;
            EXPECT_GT(differingPixels(drawn({placed}, white), white, white.rect()), 0)
                << text.toStdString() << " at " << size;

            Annotation labelled = badge({150, 100}, text);
            labelled.fontSize = size;
            Annotation blank = badge({150, 100}, QStringLiteral(" "));
            blank.fontSize = size;
            EXPECT_GT(differingPixels(drawn({labelled}, white), drawn({blank}, white), white.rect()), 0)
                << text.toStdString() << " at " << size;
        }
    }
}

TEST(AnnotationRenderer, MarkFontHasGlyphsForChineseAndJapanese)
{
    const QImage device = filledImage(10, 10, Qt::white);
    QTextLayout layout(QStringLiteral("中文简体 日本語のかなカナ"), markFont(24, device), &device);
    layout.beginLayout();
    layout.createLine().setLineWidth(1000);
    layout.endLayout();
    int glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 index : run.glyphIndexes()) {
            if (run.rawFont().familyName().isEmpty() || index == 0)
                ADD_FAILURE() << "missing glyph in " << run.rawFont().familyName().toStdString();
            ++glyphs;
        }
    }
    EXPECT_GE(glyphs, 12);
    // Sizes are image pixels whatever the picture's resolution.
    QImage dense = device;
    dense.setDotsPerMeterX(11811);
    dense.setDotsPerMeterY(11811);
    EXPECT_DOUBLE_EQ(QFontMetricsF(markFont(24, dense), &dense).height(),
                     QFontMetricsF(markFont(24, device), &device).height());
}

} // namespace
} // namespace qv
