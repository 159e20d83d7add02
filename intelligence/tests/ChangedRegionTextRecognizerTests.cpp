#include "ChangedRegionTextRecognizer.h"

#include <QPainter>

#include <cmath>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Draws a line of text as the strokes of its letters over [from, to), rows [top, top + height).
void drawLine(QImage& image, int top, int height, int from = 10, int to = 70)
{
    QPainter painter(&image);
    for (int x = from; x < to; x += 4)
        painter.fillRect(x, top, 2, height, Qt::black);
}

// A white grey picture with lines of text: (top, height).
QImage picture(const std::vector<std::pair<int, int>>& lines, int width = 120, int height = 200)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(255);
    for (const auto& [top, lineHeight] : lines)
        drawLine(image, top, lineHeight);
    return image;
}

// A busy screen: a level meter of thin bars down its right side crosses every row, so that no row
// of the whole picture is plain.
QImage busy(const std::vector<std::pair<int, int>>& lines)
{
    QImage image = picture(lines, 300);
    QPainter painter(&image);
    for (int x = 250; x < 300; x += 4)
        painter.fillRect(x, 0, 2, 200, QColor(60, 60, 60));
    return image;
}

RecognizedLine lineOver(int top, const std::vector<std::pair<int, int>>& words)
{
    RecognizedLine line{.text = QStringLiteral("line"), .words = {}};
    for (const auto& [left, right] : words)
        line.words.push_back({.start = 0, .length = 4, .box = QRectF(left, top, right - left, 10)});
    return line;
}

TEST(ChangedRegionTextRecognizer, ReadsAgainWhatChangedOutToPlainRowsAndAWidePlainGapAroundIt)
{
    // Grain everywhere: nothing is plain.
    QImage grain(120, 200, QImage::Format_Grayscale8);
    for (int row = 0; row < grain.height(); ++row) {
        for (int x = 0; x < grain.width(); ++x)
            grain.scanLine(row)[x] = uchar((x + row) % 2 * 200);
    }
    QImage grainChanged = grain;
    grainChanged.scanLine(100)[5] = 100;
    QImage inverted = picture({{20, 10}});
    inverted.invertPixels();
    QImage spinner = busy({{50, 11}});
    spinner.setPixel(275, 150, 255);
    // A label and its value far apart on one line.
    QImage labelled = picture({}, 400);
    drawLine(labelled, 50, 10, 100, 130);
    drawLine(labelled, 50, 10, 200, 240);
    QImage longerValue = labelled;
    drawLine(longerValue, 50, 10, 240, 280);
    // Two words typed a narrow gap apart.
    QImage twoWords = picture({}, 300);
    drawLine(twoWords, 50, 10, 100, 120);
    drawLine(twoWords, 50, 10, 150, 170);

    struct Case {
        const char* name;
        QImage before;
        QImage now;
        std::vector<RecognizedLine> lines;
        std::optional<std::vector<QRect>> regions;
    };
    const std::vector<Case> cases{
        {"the same picture", picture({{20, 10}}), picture({{20, 10}}), {}, std::vector<QRect>{}},
        // Out to the picture's left edge, past the gaps between the strokes to the right.
        {"a line added", picture({{20, 10}}), picture({{20, 10}, {50, 11}}), {}, std::vector<QRect>{{0, 49, 101, 12}}},
        {"a line gone", picture({{20, 10}, {50, 11}}), picture({{20, 10}}), {}, std::vector<QRect>{{0, 49, 101, 12}}},
        {"a line changed in place", picture({{50, 11}}), picture({{50, 12}}), {}, std::vector<QRect>{{0, 49, 101, 13}}},
        {"two lines apart", picture({}), picture({{20, 10}, {150, 10}}), {},
         std::vector<QRect>{{0, 19, 101, 11}, {0, 149, 101, 11}}},
        {"two lines touching", picture({}), picture({{20, 10}, {30, 10}}), {}, std::vector<QRect>{{0, 19, 101, 21}}},
        // What moves beside a change is read apart from it.
        {"a line added beside a busy meter", busy({}), busy({{50, 11}}), {}, std::vector<QRect>{{0, 49, 101, 12}}},
        {"a line added and a spot changed far off on a busy screen", busy({}), spinner, {},
         std::vector<QRect>{{218, 0, 82, 200}, {0, 49, 101, 12}}},
        {"a value grows far from its label", labelled, longerValue, {}, std::vector<QRect>{{168, 49, 143, 11}}},
        // Its words run together with what changed are read again, out to a wide plain gap.
        {"a line read before reaches into the change", labelled, longerValue, {lineOver(50, {{140, 150}, {170, 240}})},
         std::vector<QRect>{{140, 49, 171, 11}}},
        {"a line read before has words past a wide gap", labelled, longerValue, {lineOver(50, {{100, 130}, {200, 240}})},
         std::vector<QRect>{{168, 49, 143, 11}}},
        {"a line read before elsewhere", labelled, longerValue, {lineOver(50, {{100, 130}}), lineOver(150, {{200, 240}})},
         std::vector<QRect>{{168, 49, 143, 11}}},
        {"changes that meet once grown are read as one", picture({}, 300), twoWords, {},
         std::vector<QRect>{{68, 49, 133, 11}}},
        {"most of the picture", picture({{20, 10}}), inverted, {}, std::nullopt},
        {"nothing plain around the change", grain, grainChanged, {}, std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ChangedRegionTextRecognizer::changedRegions(test.before, test.now, test.lines), test.regions) << test.name;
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

// Answers each reading with the next of its prepared lines and notes the sizes it was given.
class ScriptedReader : public TextRecognizer {
public:
    explicit ScriptedReader(std::vector<std::vector<RecognizedLine>> answers) : m_answers(std::move(answers)) {}

    std::vector<RecognizedLine> recognize(const QImage& image) const override
    {
        sizes.push_back(image.size());
        return sizes.size() <= m_answers.size() ? m_answers[sizes.size() - 1] : std::vector<RecognizedLine>{};
    }

    mutable std::vector<QSize> sizes;

private:
    std::vector<std::vector<RecognizedLine>> m_answers;
};

TEST(ChangedRegionTextRecognizer, JoinsWhatIsReadAgainToTheWordsOfItsLineLeftAsRead)
{
    // A label far left of its field, whose value changes: only the value is read again, and the
    // label's rules still see it beside the value.
    QImage first = picture({}, 400, 60);
    drawLine(first, 20, 10, 20, 60);
    drawLine(first, 20, 10, 200, 240);
    QImage second = first;
    drawLine(second, 20, 10, 240, 260);
    const auto reader = std::make_shared<ScriptedReader>(std::vector<std::vector<RecognizedLine>>{
        {{.text = QStringLiteral("Password: hunter1"),
          .words = {{.start = 0, .length = 9, .box = QRectF(20, 20, 40, 10)},
                    {.start = 10, .length = 7, .box = QRectF(200, 20, 40, 10)}}}},
        {{.text = QStringLiteral("hunter12"), .words = {{.start = 0, .length = 8, .box = QRectF(32, 1, 60, 10)}}}},
    });
    const ChangedRegionTextRecognizer recognizer(reader);
    recognizer.recognize(first);

    const std::vector<RecognizedLine> lines = recognizer.recognize(second);

    ASSERT_EQ(reader->sizes.size(), 2u);
    EXPECT_EQ(reader->sizes[1], QSize(123, 11));
    EXPECT_EQ(lines, (std::vector<RecognizedLine>{
                         {.text = QStringLiteral("Password: hunter12"),
                          .words = {{.start = 0, .length = 9, .box = QRectF(20, 20, 40, 10)},
                                    {.start = 10, .length = 8, .box = QRectF(200, 20, 60, 10)}}}}));
}

// A value typed into an empty field far right of its label: the label's rules see it beside the
// value, as in a line read whole.
TEST(ChangedRegionTextRecognizer, JoinsWhatIsReadToALineReadBeforeInItsRowsThatNothingCut)
{
    QImage first = picture({}, 400, 60);
    drawLine(first, 20, 10, 20, 60);
    QImage second = first;
    drawLine(second, 20, 10, 200, 260);
    const RecognizedLine label{.text = QStringLiteral("Password:"),
                               .words = {{.start = 0, .length = 9, .box = QRectF(20, 20, 40, 10)}}};
    const auto reader = std::make_shared<ScriptedReader>(std::vector<std::vector<RecognizedLine>>{
        {label},
        {{.text = QStringLiteral("hunter12"), .words = {{.start = 0, .length = 8, .box = QRectF(32, 1, 60, 10)}}}},
    });
    const ChangedRegionTextRecognizer recognizer(reader);
    recognizer.recognize(first);

    EXPECT_EQ(recognizer.recognize(second),
              (std::vector<RecognizedLine>{{.text = QStringLiteral("Password: hunter12"),
                                            .words = {{.start = 0, .length = 9, .box = QRectF(20, 20, 40, 10)},
                                                      {.start = 10, .length = 8, .box = QRectF(200, 20, 60, 10)}}}}));
    ASSERT_EQ(reader->sizes.size(), 2u);
    // The value cleared: the label alone again.
    EXPECT_EQ(recognizer.recognize(first), std::vector<RecognizedLine>{label});
}

// A page of lines of several lengths, scrolled by `scroll` rows; no two rows of a line alike, as
// in letters.
QImage page(int scroll)
{
    QImage image = picture({}, 300, 400);
    for (int line = 0; line < 30; ++line) {
        for (int row = 0; row < 10; ++row) {
            const int y = 10 + line * 30 + row - scroll;
            if (y < 0 || y >= image.height())
                continue;
            for (int x = 10; x < 90 + line * 37 % 150; ++x) {
                if (x % 4 < 2 && (x / 4 + row + line) % 5 != 0)
                    image.scanLine(y)[x] = 0;
            }
        }
    }
    return image;
}

// A shade over `area` of the picture: each grey level g becomes gain * g + (1 - gain) * colour.
QImage shaded(QImage image, double gain, int colour, QRect area = QRect(0, 0, 300, 400))
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        uchar* pixels = image.scanLine(y);
        for (int x = area.left(); x <= area.right(); ++x)
            pixels[x] = uchar(std::lround(gain * pixels[x] + (1 - gain) * colour));
    }
    return image;
}

const QRect dialog(60, 150, 180, 80);

// A dialog over the page with a line of text of grey level `text`.
QImage withDialog(QImage image, int text = 0, int background = 250)
{
    QPainter painter(&image);
    painter.fillRect(dialog, QColor(background, background, background));
    for (int x = 80; x < 200; x += 4)
        painter.fillRect(x, 180, 2, 10, QColor(text, text, text));
    return image;
}

// A dialog over the page, which it shades darker as a dialog's backdrop does.
QImage dialogOver(QImage image)
{
    return withDialog(shaded(std::move(image), 195.0 / 255, 0));
}

TEST(ChangedRegionTextRecognizer, TakesOffAShadeButNeverWhatIsDrawnAnew)
{
    const QImage before = page(0);
    struct Case {
        const char* name;
        QImage before;
        QImage now;
        std::optional<QRect> shown; // as `now` shows it, the rest as before (but for the tiles across
                                    // its edge, either); nullopt: `now` as it is
    };
    const std::vector<Case> cases{
        {"a dark shade", before, dialogOver(before), dialog},
        {"a light shade", before, withDialog(shaded(before, 0.6, 255)), dialog},
        {"a shade over part of the picture", before, withDialog(shaded(before, 0.5, 0, QRect(20, 20, 250, 360))),
         dialog},
        // Text at the grey the shade gives the page's background: kept as shown, or all read as shown.
        {"text at the shade's grey drawn into an open dialog", withDialog(before, 0, 255),
         withDialog(shaded(before, 0.5, 0), 128, 255), dialog},
        {"text at the shade's grey in a dialog", before, withDialog(shaded(before, 0.5, 0), 128), std::nullopt},
        // Drawn over the shade itself: the shade would be taken off around it.
        {"light text on the shade", before, withDialog(shaded(before, 0.5, 0), 255, 128), std::nullopt},
        {"a panel of the shade's grey", before, withDialog(shaded(before, 0.5, 0), 0, 128), std::nullopt},
        {"a shade lifted", dialogOver(before), before, std::nullopt},
        {"a page scrolled", before, page(60), std::nullopt},
        {"a line added", picture({{20, 10}}, 300, 400), picture({{20, 10}, {50, 11}}, 300, 400), std::nullopt},
    };
    for (const Case& test : cases) {
        const QImage unshaded = ChangedRegionTextRecognizer::shadeTakenOff(test.before, test.now);
        if (!test.shown) {
            EXPECT_EQ(unshaded, test.now) << test.name;
            continue;
        }
        const QRect acrossItsEdge = test.shown->adjusted(-16, -16, 16, 16);
        int wrong = 0;
        for (int y = 0; y < unshaded.height(); ++y) {
            for (int x = 0; x < unshaded.width(); ++x) {
                if (test.shown->contains(x, y))
                    wrong += unshaded.constScanLine(y)[x] != test.now.constScanLine(y)[x];
                else if (!acrossItsEdge.contains(x, y))
                    wrong += unshaded.constScanLine(y)[x] != test.before.constScanLine(y)[x];
            }
        }
        EXPECT_EQ(wrong, 0) << test.name;
    }
}

// What a dialog's shade covers is not read again, nor, once the dialog is gone and the page has
// scrolled under it, what lay under the shade.
TEST(ChangedRegionTextRecognizer, ReadsOnlyTheDialogOverAShadedPageAndWhatScrollsIntoViewOnceItIsGone)
{
    const auto reader = std::make_shared<NotingReader>();
    const ChangedRegionTextRecognizer recognizer(reader);
    recognizer.recognize(page(0));
    ASSERT_EQ(reader->sizes, std::vector<QSize>{QSize(300, 400)});

    // The dialog's rows, not the whole shaded page.
    recognizer.recognize(dialogOver(page(0)));
    ASSERT_EQ(reader->sizes.size(), 2u);
    EXPECT_LE(reader->sizes[1].height(), 100);

    // The dialog gone and the page scrolled: the rows that came into view and those the dialog left.
    recognizer.recognize(page(60));
    ASSERT_GE(reader->sizes.size(), 3u);
    int rows = 0;
    for (std::size_t read = 2; read < reader->sizes.size(); ++read)
        rows += reader->sizes[read].height();
    EXPECT_LT(rows, 400 / 2);
}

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
