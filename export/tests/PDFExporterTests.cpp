#include "ExportError.h"
#include "ExportTestSupport.h"
#include "PDFExporter.h"
#include "PDFReadBack.h"

#include <future>

namespace qv {
namespace {

using test::captured;
using test::readAll;
using test::textBlock;
namespace ReadBack = test::PDFReadBack;

PageLayout layout(PaperSize paper, bool cover, PageDensity density)
{
    return {.paper = paper, .includesCover = cover, .density = density};
}

bool isBlue(QRgb color)
{
    return qBlue(color) > 200 && qRed(color) < 100 && qGreen(color) < 100;
}

// A picture filled with opaque blue, with a transparent border `border` pixels wide.
QByteArray bluePNG(int width, int height, int border = 0)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(QRect(border, border, width - 2 * border, height - 2 * border), QColor(0, 0, 255));
    return *ExportPlan::encodePNG(image);
}

class PDFExporterTest : public test::ExportTest {
protected:
    void SetUp() override
    {
        if (!ReadBack::available())
            GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext, pdftoppm, pdfimages, pdffonts) are not installed";
    }

    // Writes the guide to "guide.pdf" and returns its path; the page count written must be what
    // the file holds.
    QString exportPDF(const ExportPlan::Options& options, const ExportControl& control = {})
    {
        const QString path = exportPath(QStringLiteral("guide.pdf"));
        const int pages = PDFExporter(session, store, options).write(path, control);
        EXPECT_EQ(ReadBack::pageCount(path), pages);
        return path;
    }

    // A section, two steps with screenshots and a note; in the compact layout they fit one page.
    void useFourBlocks()
    {
        session.steps = {textBlock(1, ActionKind::section, "Getting started", "Before you begin"),
                         captured(2, "Open Settings", "Choose the menu"), captured(3, "Save"),
                         textBlock(4, ActionKind::note, "Tip", "Saved guides stay on this computer")};
        giveScreenshot(1, test::screenshot(320, 80), 1);
        giveScreenshot(2, test::screenshot(320, 80), 2);
    }

    // Each step's picture is embedded pixel for pixel and every object lies where the cross-reference
    // table says it begins, for a writer that lays its bytes out as `writerOutput` makes them.
    void expectOwnPixelsAndObjectsWhereTheTableSays(const std::function<void(QByteArray&)>& writerOutput)
    {
        session.steps = {captured(1, "Red"), textBlock(2, ActionKind::note, "Tip", "Between"), captured(3, "Teal")};
        giveScreenshot(0, test::screenshot(120, 60, QColor(200, 30, 60)), 1);
        giveScreenshot(2, test::screenshot(90, 70, QColor(20, 160, 150)), 2);
        for (const PageDensity density : {PageDensity::compact, PageDensity::onePerPage}) {
            const ExportPlan::Options options{.layout = layout(PaperSize::a4, true, density)};
            const QString path = exportPath(QStringLiteral("guide.pdf"));
            const int pages = PDFExporter(session, store, options, writerOutput).write(path);
            EXPECT_EQ(ReadBack::pageCount(path), pages);
            // Smaller than they are shown, so embedded pixel for pixel.
            const QString prefix = exportPath(QStringLiteral("embedded"));
            ReadBack::run(QStringLiteral("pdfimages"), {QStringLiteral("-png"), path, prefix});
            const ExportPlan plan(session, store, options);
            for (const auto& [index, file] : {std::pair{0, "-000.png"}, std::pair{2, "-001.png"}}) {
                const QImage expected = plan.composedImage(session.steps[std::size_t(index)])->convertToFormat(QImage::Format_RGB32);
                const QImage embedded = QImage(prefix + QLatin1String(file)).convertToFormat(QImage::Format_RGB32);
                EXPECT_EQ(embedded, expected) << "step " << index + 1;
            }
            EXPECT_FALSE(QFile::exists(prefix + QStringLiteral("-002.png"))) << "no other picture";

            // Every object lies where the cross-reference table says it begins.
            const QByteArray pdf = readAll(path);
            const qsizetype xref = pdf.lastIndexOf("xref\n0 ");
            const QList<QByteArray> table = pdf.sliced(xref).split('\n');
            const int count = table[1].split(' ')[1].toInt();
            ASSERT_GT(count, 10);
            for (int object = 1; object < count; ++object) {
                const QByteArray& entry = table[object + 2];
                if (entry.endsWith("n ")) {
                    const QByteArray begins = QByteArray::number(object) + QByteArray(" 0 obj\n");
                    EXPECT_TRUE(pdf.sliced(entry.left(10).toLongLong()).startsWith(begins)) << "object " << object;
                }
            }
            const qsizetype startxref = pdf.indexOf("startxref", xref);
            EXPECT_EQ(pdf.sliced(startxref + 10).split('\n')[0].toLongLong(), xref);
        }
    }
};

TEST_F(PDFExporterTest, WritesThePaperSizeTitleAndCreator)
{
    session.steps = {captured(1, "Only")};
    for (const auto& [paper, box] : {std::pair{PaperSize::a4, "0.00 0.00 595.28 841.89"},
                                     std::pair{PaperSize::letter, "0.00 0.00 612.00 792.00"}}) {
        const QString path = exportPDF({.layout = layout(paper, true, PageDensity::onePerPage)});
        EXPECT_EQ(ReadBack::mediaBox(path, 1), QLatin1String(box));
        EXPECT_EQ(ReadBack::mediaBox(path, 2), QLatin1String(box));
        EXPECT_EQ(ReadBack::info(path, "Title"), u"Guide");
        EXPECT_EQ(ReadBack::info(path, "Creator"), u"Quillora");
    }
    EXPECT_EQ(PDFExporter(session, store, {}).suggestedFileName(), u"Guide.pdf");
}

TEST_F(PDFExporterTest, CountsPagesOfBothDensitiesAndNumbersOnlyStepPages)
{
    useFourBlocks();
    struct Case {
        PageLayout layout;
        QStringList footers; // the page number of each page, "-" for none
    };
    const Case cases[] = {
        {layout(PaperSize::a4, true, PageDensity::onePerPage), {"-", "-", "1 / 2", "2 / 2", "-"}},
        {layout(PaperSize::a4, false, PageDensity::onePerPage), {"-", "1 / 2", "2 / 2", "-"}},
        {layout(PaperSize::letter, true, PageDensity::compact), {"-", "1"}},
        {layout(PaperSize::letter, false, PageDensity::compact), {"1"}},
    };
    // The footer: the session's name, then the page number when there is one.
    static const QRegularExpression pageNumber(QStringLiteral("^Guide (\\d+(?: / \\d+)?)$"),
                                               QRegularExpression::MultilineOption);
    for (const Case& sample : cases) {
        const QString path = exportPDF({.layout = sample.layout});
        const QStringList pages = ReadBack::pageTexts(path);
        QStringList footers;
        for (const QString& text : pages) {
            const QRegularExpressionMatch match = pageNumber.match(text);
            footers << (match.hasMatch() ? match.captured(1) : QStringLiteral("-"));
        }
        EXPECT_EQ(footers, sample.footers) << pages.join(u"\n----\n").toStdString();
        if (sample.layout.includesCover) {
            EXPECT_TRUE(pages[0].contains(u"Steps: 2 · About 1 min")) << pages[0].toStdString();
            EXPECT_TRUE(pages[0].contains(u"2026-03-09")) << pages[0].toStdString();
        }
        EXPECT_TRUE(pages.last().contains(u"Saved guides stay on this computer")) << pages.last().toStdString();
    }
}

TEST_F(PDFExporterTest, AFooterNoteReplacesTheDateAndTheNameButNotThePageNumbers)
{
    useFourBlocks();
    const QString path = exportPDF({.brand = {.footerNote = "Internal use only"}});
    const QStringList pages = ReadBack::pageTexts(path);
    ASSERT_EQ(pages.size(), 5);
    for (const QString& page : pages)
        EXPECT_TRUE(page.contains(u"Internal use only")) << page.toStdString();
    for (const QString& page : pages.mid(1))
        EXPECT_FALSE(page.contains(u"Guide")) << page.toStdString(); // the name is the cover's title only
    EXPECT_TRUE(pages[2].contains(u"\nInternal use only 1 / 2\n")) << pages[2].toStdString();
    EXPECT_EQ(pages[0].count(u"2026-03-09"), 0) << pages[0].toStdString(); // the cover has no header
    EXPECT_EQ(pages[1].count(u"2026-03-09"), 1) << pages[1].toStdString(); // the header's date stays
}

TEST_F(PDFExporterTest, ShowsTheProductNameOnlyWithoutBrandNameAndLogo)
{
    session.steps = {captured(1, "Only")};
    struct Case {
        const char* what;
        BrandKit brand;
        const char* brandText; // on the cover above the title and in the header; empty for none
    };
    const Case cases[] = {
        {"unbranded", {}, "QUILLORA"},
        {"blank name", {.name = " \n"}, "QUILLORA"},
        {"trimmed name", {.name = "  Acme Labs "}, "ACME LABS"},
        {"logo without a name", {.logoPNG = bluePNG(40, 20)}, ""},
        {"a logo that does not decode is no logo", {.logoPNG = QByteArray("not a picture")}, "QUILLORA"},
    };
    for (const Case& sample : cases) {
        const QString path = exportPDF({.brand = sample.brand});
        const QString cover = ReadBack::pageText(path, 1);
        const QString page = ReadBack::pageText(path, 2);
        const QString brand = QLatin1String(sample.brandText);
        if (brand.isEmpty()) {
            EXPECT_FALSE(cover.contains(u"QUILLORA") || page.contains(u"QUILLORA")) << sample.what;
            EXPECT_TRUE(cover.startsWith(u"Guide\n")) << sample.what << ": " << cover.toStdString();
        } else {
            EXPECT_TRUE(cover.startsWith(brand + u"\nGuide\n")) << sample.what << ": " << cover.toStdString();
            EXPECT_TRUE(page.startsWith(brand)) << sample.what << ": " << page.toStdString();
        }
    }
}

TEST_F(PDFExporterTest, DrawsTheLogoAtItsSizesFromItsVisiblePart)
{
    session.steps = {captured(1, "Only")};
    struct Case {
        const char* what;
        QByteArray logo;
        QRectF header; // points from the top-left corner of the page
        QRectF cover;
    };
    const Case cases[] = {
        // 200 points wide at 20 high, narrowed to 132 in the header; 340 wide on the cover.
        {"wide", bluePNG(400, 40), {64, 57, 132, 13.2}, {64, 154, 340, 34}},
        {"wider than the text column", bluePNG(2000, 40), {64, 57, 132, 2.64},
         {64, 154, 467.28, 34 * 467.28 / 1700}},
        {"transparent border", bluePNG(60, 40, 10), {64, 57, 40, 20}, {64, 154, 68, 34}},
    };
    for (const Case& sample : cases) {
        const QString path = exportPDF({.brand = {.logoPNG = sample.logo}});
        const auto coverLogo = ReadBack::inkBounds(path, 1, {40, 140, 500, 50}, isBlue);
        const auto headerLogo = ReadBack::inkBounds(path, 2, {40, 50, 200, 30}, isBlue);
        ASSERT_TRUE(coverLogo && headerLogo) << sample.what;
        for (const auto& [drawn, expected] : {std::pair{*headerLogo, sample.header}, std::pair{*coverLogo, sample.cover}}) {
            EXPECT_NEAR(drawn.left(), expected.left(), 0.2) << sample.what;
            EXPECT_NEAR(drawn.top(), expected.top(), 0.2) << sample.what;
            EXPECT_NEAR(drawn.width(), expected.width(), 0.2) << sample.what;
            EXPECT_NEAR(drawn.height(), expected.height(), 0.2) << sample.what;
        }
    }
}

TEST(PDFLogoTrimming, KeepsThePixelsWhoseAlphaExceedsFour)
{
    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 0, 4)); // counts as transparent
    image.setPixelColor(5, 3, QColor(255, 0, 0, 5));
    image.setPixelColor(20, 12, QColor(0, 255, 0, 255));
    const QImage trimmed = PDFExporter::trimmingTransparentPadding(image);
    EXPECT_EQ(trimmed.size(), QSize(16, 10));
    EXPECT_EQ(trimmed.pixelColor(0, 0).alpha(), 5);
    EXPECT_EQ(trimmed.pixelColor(15, 9), QColor(0, 255, 0));

    image.fill(Qt::transparent);
    EXPECT_EQ(PDFExporter::trimmingTransparentPadding(image).size(), QSize(30, 20));
    EXPECT_TRUE(PDFExporter::trimmingTransparentPadding(QImage()).isNull());
}

TEST_F(PDFExporterTest, WatermarksEveryPageWithTheConfiguredTextOrTheBrandsName)
{
    session.steps = {captured(1, "Only")};
    struct Case {
        const char* what;
        ExportPlan::Options options;
        const char* word;
        int count; // on the cover and on the step page, the brand text above the title included
    };
    const Case cases[] = {
        {"configured text", {.brand = {.name = "Acme"}, .includesWatermark = true, .watermarkText = " Draft\n"}, "DRAFT", 1},
        {"the trimmed brand name", {.brand = {.name = " Acme "}, .includesWatermark = true, .watermarkText = " "}, "ACME", 2},
        {"the product without a brand", {.includesWatermark = true}, "QUILLORA", 2},
        {"none for a logo without a name", {.brand = {.logoPNG = bluePNG(40, 20)}, .includesWatermark = true}, "QUILLORA", 0},
        {"none when switched off", {.brand = {.name = "Acme"}, .watermarkText = "Draft"}, "DRAFT", 0},
    };
    for (const Case& sample : cases) {
        const QStringList pages = ReadBack::pageTexts(exportPDF(sample.options));
        ASSERT_EQ(pages.size(), 2) << sample.what;
        for (const QString& page : pages)
            EXPECT_EQ(page.count(QLatin1String(sample.word)), sample.count) << sample.what << ": " << page.toStdString();
    }
}

TEST_F(PDFExporterTest, CompactPageBreakIsStrictAtTheLowestContentLine)
{
    // On Letter blocks flow from y = 694 down to 94: 600 points. An untitled step with a picture
    // drawn at the full text width (484 points) takes its picture's height plus 32.
    const auto exportSteps = [&](int lastHeight) {
        session.steps.clear();
        for (int i = 0; i < 4; ++i)
            session.steps.push_back(captured(i + 1, ""));
        for (int i = 0; i < 3; ++i)
            giveScreenshot(std::size_t(i), QImage(484, 148, QImage::Format_RGB32), i + 1); // 180 each
        giveScreenshot(3, QImage(484, lastHeight, QImage::Format_RGB32), 4);
        return PDFExporter(session, store, {.layout = layout(PaperSize::letter, false, PageDensity::compact)})
            .write(exportPath(QStringLiteral("guide.pdf")));
    };
    EXPECT_EQ(exportSteps(28), 1); // ends exactly on the line
    EXPECT_EQ(ReadBack::pageCount(exportPath(QStringLiteral("guide.pdf"))), 1);
    EXPECT_EQ(exportSteps(29), 2); // one point more
    EXPECT_EQ(ReadBack::pageCount(exportPath(QStringLiteral("guide.pdf"))), 2);
}

TEST_F(PDFExporterTest, CompactStepNumbersFromOneHundredStayOnOneLineBesideTheirTitles)
{
    for (int i = 0; i < 100; ++i)
        session.steps.push_back(captured(i + 1, "Step"));
    const std::vector<ReadBack::Word> words =
        ReadBack::words(exportPDF({.layout = layout(PaperSize::letter, false, PageDensity::compact)}));
    // The left edge of the title beside the number `number`.
    const auto titleBeside = [&](const QString& number) -> std::optional<QRectF> {
        for (std::size_t i = 0; i + 1 < words.size(); ++i) {
            if (words[i].text == number && words[i + 1].text == u"Step")
                return words[i + 1].bounds;
        }
        return std::nullopt;
    };
    const std::optional<QRectF> ninetyNine = titleBeside(QStringLiteral("99"));
    const std::optional<QRectF> hundred = titleBeside(QStringLiteral("100"));
    ASSERT_TRUE(ninetyNine && hundred);
    EXPECT_NEAR(ninetyNine->left(), 90, 0.5); // beside the 26-point number column
    const auto number = std::find_if(words.begin(), words.end(), [](const ReadBack::Word& word) { return word.text == u"100"; });
    EXPECT_NEAR(number->bounds.top(), hundred->top(), 1); // one line: no "10" above a "0"
    EXPECT_GE(hundred->left(), number->bounds.right() + 4);
}

TEST_F(PDFExporterTest, TextsTallerThanAPageRunOffItAndTheNextBlockStartsAFreshPage)
{
    // A title of one word far too long for any line, and a note of thousands of lines.
    session.steps = {captured(1, "First"), captured(2, QString(20'000, u'x'), "Below the title"),
                     textBlock(3, ActionKind::note, "Many lines", QString(5'000, u'\n') + u"End of the note"),
                     captured(4, "Last")};
    for (std::size_t i : {0u, 1u, 3u})
        giveScreenshot(i, test::screenshot(320, 80), int(i) + 1);
    for (const PageDensity density : {PageDensity::onePerPage, PageDensity::compact}) {
        const QString path = exportPDF({.layout = layout(PaperSize::letter, false, density)});
        const QStringList pages = ReadBack::pageTexts(path);
        ASSERT_EQ(pages.size(), 4);
        EXPECT_TRUE(pages[1].contains(QString(40, u'x'))) << pages[1].left(200).toStdString();
        EXPECT_FALSE(pages[1].contains(u"Below the title"));
        EXPECT_TRUE(pages[2].contains(u"Many lines"));
        EXPECT_FALSE(pages[2].contains(u"End of the note"));
        EXPECT_TRUE(pages[3].contains(u"Last")) << pages[3].toStdString();
        // The long step's picture has no room on its page.
        std::vector<int> picturePages;
        for (const ReadBack::EmbeddedImage& image : ReadBack::images(path)) {
            if (image.page != 2)
                picturePages.push_back(image.page);
        }
        EXPECT_EQ(picturePages, (std::vector<int>{1, 4}));
    }
}

TEST_F(PDFExporterTest, DrawsStepNumbersInTheBrandAccentOrTheDefaultOne)
{
    session.steps = {captured(1, "Only")};
    for (const auto& [accent, color] : {std::pair{"#0A84FF", QColor(10, 132, 255)},
                                        std::pair{"not a colour", QColor(0xEC, 0x30, 0x13)}}) {
        const QString path = exportPDF({.brand = {.accentHex = accent},
                                        .layout = layout(PaperSize::a4, false, PageDensity::onePerPage)});
        const auto number = ReadBack::inkBounds(path, 1, {60, 95, 60, 50}, [&](QRgb pixel) {
            return std::abs(qRed(pixel) - color.red()) < 8 && std::abs(qGreen(pixel) - color.green()) < 8
                && std::abs(qBlue(pixel) - color.blue()) < 8;
        });
        EXPECT_TRUE(number.has_value()) << accent;
    }
}

TEST_F(PDFExporterTest, ChineseAndJapaneseTextExtractsAsWrittenFromEmbeddedFonts)
{
    const QString texts[] = {u"打开“系统设置”，选择显示器"_qs, u"設定を開いて「保存」を選びます"_qs, u"骨 直 戸 説明 ひらがな カタカナ"_qs};
    session.name = u"使用指南"_qs;
    session.steps = {captured(1, texts[0], texts[1]), textBlock(2, ActionKind::note, texts[2], texts[0])};
    for (const PageDensity density : {PageDensity::onePerPage, PageDensity::compact}) {
        const QString path = exportPDF({.brand = {.name = u"示例公司"_qs}, .layout = layout(PaperSize::a4, true, density)});
        const QString all = ReadBack::pageTexts(path).join(u'\n');
        for (const QString& text : texts)
            EXPECT_TRUE(all.contains(text)) << text.toStdString() << " in " << all.toStdString();
        EXPECT_TRUE(all.contains(u"示例公司")) << all.toStdString();
        EXPECT_TRUE(all.contains(u"使用指南")) << all.toStdString();
        const QStringList fonts = ReadBack::fonts(path);
        EXPECT_FALSE(fonts.isEmpty());
        for (const QString& font : fonts) {
            const QStringList fields = font.split(u' ', Qt::SkipEmptyParts);
            // name, type words, encoding, then "emb sub uni object ID": embedded and mapped to Unicode.
            ASSERT_GE(fields.size(), 7) << font.toStdString();
            EXPECT_EQ(fields[fields.size() - 5], u"yes") << font.toStdString();
            EXPECT_EQ(fields[fields.size() - 3], u"yes") << font.toStdString();
        }
    }
}

TEST_F(PDFExporterTest, EmbedsScreenshotsAtTheSizeTheyAreShown)
{
    session.steps = {captured(1, "Large"), captured(2, "Small")};
    giveScreenshot(0, test::screenshot(1600, 1000), 1);
    giveScreenshot(1, test::screenshot(100, 50), 2);
    const ExportPlan::Options compact{.layout = layout(PaperSize::a4, false, PageDensity::compact),
                                      .quality = ImageQuality::high};
    // 1600 x 1000 limited by the compact height, 194.967 points: 311.95 points wide at 200 an inch.
    std::vector<ReadBack::EmbeddedImage> images = ReadBack::images(exportPDF(compact));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(std::pair(images[0].width, images[0].height), std::pair(867, 542));
    EXPECT_EQ(images[0].xPPI, 200);
    // A small picture is drawn enlarged but embedded as it is: 100 pixels over 389.93 points.
    EXPECT_EQ(std::pair(images[1].width, images[1].height), std::pair(100, 50));
    EXPECT_EQ(images[1].xPPI, 18);

    // One step a page: the picture fills the text width, 467.28 points, whatever its size.
    images = ReadBack::images(exportPDF({.layout = layout(PaperSize::a4, false, PageDensity::onePerPage)}));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(std::pair(images[0].width, images[0].height), std::pair(900, 563)); // standard quality
    EXPECT_EQ(images[1].xPPI, 15);
}

TEST_F(PDFExporterTest, EmbedsEachScreenshotsOwnPixelsAndEveryObjectWhereTheTableSays)
{
    expectOwnPixelsAndObjectsWhereTheTableSays({});
}

// Another Qt may lay out the objects it writes otherwise, in ways that are still valid PDF: the
// pictures compressed ahead cannot take the stand-ins' places, and the writer embeds them itself.
TEST_F(PDFExporterTest, AWriterThatLaysItsOutputOutOtherwiseStillGivesEachScreenshotsOwnPixels)
{
    const struct {
        const char* what;
        QByteArray written;
        QByteArray instead;
    } writers[] = {
        {"a picture's size in the other order", "/Width 1\n/Height 1\n", "/Height 1\n/Width 1\n"},
        {"another end of line after the table", "startxref\n", "startxref\r"},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.what);
        int changed = 0;
        expectOwnPixelsAndObjectsWhereTheTableSays([&](QByteArray& written) {
            if (written.contains(writer.written)) {
                written.replace(writer.written, writer.instead);
                ++changed;
            }
        });
        EXPECT_GT(changed, 0) << "the writer wrote it so";
    }
}

TEST_F(PDFExporterTest, ReportsProgressPerBlockAndACancelledExportLeavesThePreviousFile)
{
    useFourBlocks();
    std::vector<std::pair<int, int>> reports;
    const ExportControl watching{.progress = [&](int done, int total) { reports.emplace_back(done, total); }};
    for (const PageDensity density : {PageDensity::onePerPage, PageDensity::compact}) {
        reports.clear();
        // Exports run off the main thread.
        std::async(std::launch::async, [&] { exportPDF({.layout = layout(PaperSize::a4, true, density)}, watching); }).get();
        EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    }
    const QString path = exportPath(QStringLiteral("guide.pdf"));
    const QByteArray previous = readAll(path);

    for (const PageDensity density : {PageDensity::onePerPage, PageDensity::compact}) {
        std::stop_source stop;
        const ExportControl stopping{.stopToken = stop.get_token(), .progress = [&](int, int) { stop.request_stop(); }};
        EXPECT_THROW(PDFExporter(session, store, {.layout = layout(PaperSize::a4, true, density)}).write(path, stopping),
                     ExportCancelled);
    }
    for (CaptureStep& step : session.steps)
        step.isSkipped = true;
    EXPECT_THROW(PDFExporter(session, store, {}).write(path), ExportError);
    EXPECT_EQ(readAll(path), previous);
    EXPECT_EQ(exportEntries(), QStringList{"guide.pdf"});
}

} // namespace
} // namespace qv
