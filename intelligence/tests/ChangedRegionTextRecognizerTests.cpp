#include "ChangedRegionTextRecognizer.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using Band = ChangedRegionTextRecognizer::Band;

// A white grey picture with lines of text, each drawn as the strokes of its letters: (top, height).
QImage picture(const std::vector<std::pair<int, int>>& lines, int width = 120, int height = 200)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    for (const auto& [top, lineHeight] : lines) {
        for (int x = 10; x < 70; x += 4)
            painter.fillRect(x, top, 2, lineHeight, Qt::black);
    }
    return image;
}

TEST(ChangedRegionTextRecognizer, ReadsAgainTheBandsOfRowsThatChangedOutToPlainRows)
{
    // Grain everywhere: no row is plain.
    QImage grain(120, 200, QImage::Format_Grayscale8);
    for (int row = 0; row < grain.height(); ++row) {
        for (int x = 0; x < grain.width(); ++x)
            grain.scanLine(row)[x] = uchar((x + row) % 2 * 200);
    }
    QImage grainChanged = grain;
    grainChanged.scanLine(100)[5] = 100;
    QImage inverted = picture({{20, 10}});
    inverted.invertPixels();

    struct Case {
        const char* name;
        QImage before;
        QImage now;
        std::optional<std::vector<Band>> bands;
    };
    const std::vector<Case> cases{
        {"the same picture", picture({{20, 10}}), picture({{20, 10}}), std::vector<Band>{}},
        {"a line added", picture({{20, 10}}), picture({{20, 10}, {50, 11}}), std::vector<Band>{{49, 61}}},
        {"a line gone", picture({{20, 10}, {50, 11}}), picture({{20, 10}}), std::vector<Band>{{49, 61}}},
        {"a line changed in place", picture({{50, 11}}), picture({{50, 12}}), std::vector<Band>{{49, 62}}},
        {"two lines apart", picture({}), picture({{20, 10}, {150, 10}}), std::vector<Band>{{19, 30}, {149, 160}}},
        {"two lines touching", picture({}), picture({{20, 10}, {30, 10}}), std::vector<Band>{{19, 40}}},
        {"most of the picture", picture({{20, 10}}), inverted, std::nullopt},
        {"no plain rows around the change", grain, grainChanged, std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ChangedRegionTextRecognizer::changedBands(test.before, test.now), test.bands) << test.name;
}

// A band of strokes at 5-15 in each [from, to) of a 300 x 20 picture, beside a dark panel at 0-40.
QImage band(const std::vector<std::pair<int, int>>& spans)
{
    QImage image(300, 20, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.fillRect(0, 0, 40, 20, QColor(40, 40, 40));
    for (const auto& [from, to] : spans) {
        for (int x = from; x < to; x += 4)
            painter.fillRect(x, 5, 2, 10, Qt::black);
    }
    return image;
}

RecognizedLine lineOver(const std::vector<std::pair<int, int>>& words)
{
    RecognizedLine line{.text = QStringLiteral("line"), .words = {}};
    for (const auto& [left, right] : words)
        line.words.push_back({.start = 0, .length = 4, .box = QRectF(left, 5, right - left, 10)});
    return line;
}

TEST(ChangedRegionTextRecognizer, ReadsTheColumnsThatChangedOutToAWidePlainGapAndOverTheLinesTheyTouch)
{
    struct Case {
        const char* name;
        QImage before;
        QImage now;
        std::vector<RecognizedLine> lines;
        ChangedRegionTextRecognizer::Columns columns;
    };
    const std::vector<Case> cases{
        // Out to the plain gaps: past the gaps between the strokes, short of the panel.
        {"a line grows", band({{100, 160}}), band({{100, 200}}), {}, {68, 231}},
        {"a value changes beside a label far off", band({{45, 60}, {100, 140}}), band({{45, 60}, {100, 180}}), {},
         {68, 211}},
        // The line takes in the label, and the panel beyond its narrow gap.
        {"a line read before reaches the label", band({{45, 60}, {100, 140}}), band({{45, 60}, {100, 180}}),
         {lineOver({{45, 60}, {100, 140}})}, {8, 211}},
        {"a line read before elsewhere", band({{45, 60}, {100, 140}}), band({{45, 60}, {100, 180}}),
         {lineOver({{45, 60}}), lineOver({{250, 290}})}, {68, 211}},
        {"up to the edges", band({{250, 290}}), band({{250, 300}}), {}, {218, 300}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(ChangedRegionTextRecognizer::changedColumns(test.before, test.now, {0, 20}, test.lines),
                  test.columns)
            << test.name;
    }
}

// Notes the sizes of the pictures it reads and reads one line at the top of each.
class NotingReader : public TextRecognizer {
public:
    std::vector<RecognizedLine> recognize(const QImage& image) const override
    {
        sizes.push_back(image.size());
        return {{.text = QStringLiteral("read %1").arg(sizes.size()),
                 .words = {{.start = 0, .length = 4, .box = QRectF(10, 1, 60, 10)}}}};
    }
    void releaseMemory() const override { ++releases; }

    mutable std::vector<QSize> sizes;
    mutable int releases = 0;
};

TEST(ChangedRegionTextRecognizer, KeepsTheLinesWhereNothingChangedAndPlacesTheLinesReadInABand)
{
    const auto reader = std::make_shared<NotingReader>();
    const ChangedRegionTextRecognizer recognizer(reader);
    const QImage first = picture({{1, 10}});
    ASSERT_EQ(recognizer.recognize(first).size(), 1u);

    // A line below the first: only its band is read; the first line stays as read.
    const std::vector<RecognizedLine> second = recognizer.recognize(picture({{1, 10}, {80, 10}}));
    ASSERT_EQ(reader->sizes.size(), 2u);
    EXPECT_EQ(reader->sizes[1], QSize(101, 11));
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].text, QStringLiteral("read 1"));
    EXPECT_EQ(second[1].text, QStringLiteral("read 2"));
    EXPECT_EQ(second[1].words.front().box, QRectF(10, 80, 60, 10));

    // The same picture again reads nothing; one of another size is read whole.
    EXPECT_EQ(recognizer.recognize(picture({{1, 10}, {80, 10}})), second);
    EXPECT_EQ(reader->sizes.size(), 2u);
    recognizer.recognize(picture({{1, 10}}, 300, 100));
    EXPECT_EQ(reader->sizes.back(), QSize(300, 100));

    // Letting go of memory forgets the last picture too.
    recognizer.releaseMemory();
    EXPECT_EQ(reader->releases, 1);
    recognizer.recognize(picture({{1, 10}}, 300, 100));
    EXPECT_EQ(reader->sizes.back(), QSize(300, 100));
    EXPECT_EQ(reader->sizes.size(), 4u);
}

} // namespace
