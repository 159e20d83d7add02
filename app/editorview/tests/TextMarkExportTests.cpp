// Text marks typed near the edges of a framed picture come out whole in every exported format.
#include "Gallery.h"
#include "HTMLExporter.h"
#include "ImageDecoding.h"
#include "ImageQuality.h"
#include "InspectorTestSupport.h"
#include "MarkdownExporter.h"
#include "PDFExporter.h"
#include "PDFReadBack.h"
#include "StepRenderer.h"
#include "editorview/InspectorEdits.h"

#include <QDir>
#include <QPainter>
#include <QRegularExpression>

namespace qv::test {
namespace {

constexpr std::uint32_t markColor = 0xFF00FF;

bool isMarkInk(QRgb pixel)
{
    return qRed(pixel) > 170 && qBlue(pixel) > 170 && qGreen(pixel) < 90;
}

// The bounds of the mark's ink in a picture; empty when there is none.
QRect inkBounds(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (isMarkInk(row[x]))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// A screen of bars in light greys and blues, without the mark's colour.
QImage screen(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(246, 246, 246));
    QPainter painter(&image);
    for (int y = 0; y < size.height(); y += 60)
        painter.fillRect(0, y, size.width(), 30, QColor(210, 222, 240));
    return image;
}

struct TextCase {
    QString text;
    double fontSize;
};

struct Place {
    const char* name;
    QPointF share; // of the picture the canvas shows
};

class TextMarkExportTest : public InspectorFixture {
protected:
    // Selects the step, waits for its picture, clicks with the text tool at `share` of what the
    // canvas shows and types the text in three bursts, as the inspector's field hands it over.
    void typeMark(std::size_t index, QPointF share, const TextCase& typed)
    {
        const QUuid stepID = model->session().steps.at(index).id;
        model->setSelectedStepID(stepID);
        model->refreshCanvas();
        // Another step's picture goes at once: a picture on show is this step's.
        ASSERT_TRUE(waitFor([&] { return !model->isCanvasImageLoading() && !model->canvasCropRect().isEmpty(); }));
        const QRectF area = model->canvasCropRect();
        const QPointF click = area.topLeft() + QPointF(share.x() * area.width(), share.y() * area.height());
        const Annotation placed{.id = QUuid::createUuid(), .kind = AnnotationKind::text, .start = click, .end = click,
                                .colorHex = markColor, .fontSize = typed.fontSize};
        model->addAnnotation(placed);
        const qsizetype third = typed.text.size() / 3;
        for (const qsizetype end : {third, 2 * third, typed.text.size()})
            setMarkText(*model, stepID, placed.id, typed.text.left(end));
        model->endTextEditing();
    }

    // The step's picture as the exporters compose it, with and without its crop.
    struct Reference {
        QRectF crop;
        QRect ink; // in the uncropped picture
    };
    Reference reference(const CaptureStep& step)
    {
        const QString path = *store.screenshotURL(model->session().id, step);
        const QImage image = *ImageDecoding::loadImage(path, maxPixel(ImageQuality::standard));
        const QSizeF source(*ImageDecoding::imagePixelSize(path));
        CaptureStep whole = step;
        whole.isFramed = false;
        return {StepRenderer::render(step, image, source).cropRect,
                inkBounds(StepRenderer::render(whole, image, source).image)};
    }
};

TEST_F(TextMarkExportTest, EveryCharacterOfATextTypedNearAnEdgeIsInEveryExportedPicture)
{
    if (!PDFReadBack::available())
        GTEST_SKIP() << "poppler-utils are not installed";
    const QString thirty = QStringLiteral("Choose Save to keep the change");
    const QString long150 = QStringList(5, thirty).join(u' ');
    const std::vector<TextCase> texts{{thirty, 42}, {long150, 30}, {QStringLiteral("Done"), 90}};
    const std::vector<Place> places{{"right", {0.97, 0.45}},  {"bottom", {0.3, 0.97}}, {"bottom right", {0.99, 0.99}},
                                    {"left", {0.0, 0.5}},     {"top", {0.45, 0.0}}};
    std::vector<CaptureStep> steps;
    for (std::size_t i = 0; i < texts.size() * places.size(); ++i) {
        CaptureStep step = clickStep(QStringLiteral("Step %1").arg(i + 1), QStringLiteral("shot-%1.png").arg(i + 1));
        step.isFramed = true;
        step.framingTightness = 4;
        step.actionPoint = QPointF(480, 270); // the middle of the screen
        steps.push_back(step);
    }
    std::vector<std::pair<QString, QSize>> screenshots;
    for (const CaptureStep& step : steps)
        screenshots.emplace_back(*step.screenshotFile, QSize(1920, 1080));
    open(sessionWith(steps), screenshots);
    for (const CaptureStep& step : steps)
        ASSERT_TRUE(screen({1920, 1080}).save(store.imagesDirectory(model->session().id) + "/" + *step.screenshotFile));
    for (std::size_t i = 0; i < steps.size(); ++i)
        typeMark(i, places[i % places.size()].share, texts[i / places.size()]);

    const CaptureSession& session = model->session();
    QTemporaryDir exports;
    HTMLExporter(session, store, {}).write(exports.filePath("guide.html"));
    MarkdownExporter(session, store, {}).write(exports.filePath("guide.md"));
    PDFExporter(session, store, {}).write(exports.filePath("guide.pdf"));

    // The pictures each format holds, in step order.
    std::map<std::string, std::vector<QImage>> exported;
    QFile page(exports.filePath("guide.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QRegularExpression embedded(QStringLiteral("src=\"data:image/png;base64,([^\"]+)\""));
    for (const QRegularExpressionMatch& match : embedded.globalMatch(QString::fromUtf8(page.readAll())))
        exported["HTML"].push_back(QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG"));
    for (std::size_t i = 0; i < steps.size(); ++i)
        exported["Markdown"].push_back(QImage(exports.filePath(QStringLiteral("guide-images/step-%1.png").arg(i + 1, 2, 10, QLatin1Char('0')))));
    PDFReadBack::run(QStringLiteral("pdfimages"), {QStringLiteral("-png"), exports.filePath("guide.pdf"), exports.filePath("pdf")});
    const QStringList pdfPictures = QDir(exports.path()).entryList({QStringLiteral("pdf-*.png")}, QDir::Files, QDir::Name);
    for (const QString& name : pdfPictures)
        exported["PDF"].push_back(QImage(exports.filePath(name)));

    QImage sheet(4 * 480, 2 * 290, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter sheetPainter(&sheet);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const CaptureStep& step = session.steps[i];
        ASSERT_EQ(step.annotations.size(), 1u);
        const std::string name = std::string(places[i % places.size()].name) + ", "
            + std::to_string(texts[i / places.size()].text.size()) + " characters at "
            + std::to_string(int(texts[i / places.size()].fontSize));
        const Reference expected = reference(step);
        ASSERT_FALSE(expected.ink.isEmpty()) << name;
        // The whole of the mark's ink lies inside the picture's crop.
        EXPECT_TRUE(expected.crop.contains(QRectF(expected.ink))) << name << ": ink " << testing::PrintToString(QRectF(expected.ink))
                                                                  << " crop " << testing::PrintToString(expected.crop);
        for (const auto& [format, pictures] : exported) {
            ASSERT_EQ(pictures.size(), steps.size()) << format;
            const QImage& picture = pictures[i];
            // Read back, the picture shows the ink where the crop puts it, none of it cut at an edge.
            const double scale = picture.width() / expected.crop.width();
            const QRectF wanted((QRectF(expected.ink).topLeft() - expected.crop.topLeft()) * scale,
                                QRectF(expected.ink).size() * scale);
            const QRect ink = inkBounds(picture);
            const double tolerance = 2 + 2 * scale;
            EXPECT_TRUE(picture.rect().adjusted(1, 1, -1, -1).contains(ink)) << format << ", " << name << ": ink at an edge";
            EXPECT_NEAR(ink.left(), wanted.left(), tolerance) << format << ", " << name;
            EXPECT_NEAR(ink.top(), wanted.top(), tolerance) << format << ", " << name;
            EXPECT_NEAR(ink.right() + 1, wanted.right(), tolerance) << format << ", " << name;
            EXPECT_NEAR(ink.bottom() + 1, wanted.bottom(), tolerance) << format << ", " << name;
        }
        // The long texts near each edge, as the Markdown export holds them.
        if (i / places.size() == 1) {
            const std::size_t slot = i % places.size();
            const QImage picture = exported["Markdown"][i].scaled(470, 280, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            sheetPainter.drawImage(QPoint(int(slot % 4) * 480 + 5, int(slot / 4) * 290 + 5), picture);
        }
    }
    sheetPainter.end();
    writeToGallery(sheet, QStringLiteral("text-marks-near-each-edge-exported"), QVAppearance::light);
}

} // namespace
} // namespace qv::test
