#include "CloudVisualSamples.h"

#include "ImagePNG.h"
#include "TestEnvironment.h"
#include "UuidText.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;

namespace {

const QDateTime kStart(QDate(2026, 3, 9), QTime(14, 0), QTimeZone::utc());
const CloudIntelligenceConfiguration kAllowed{.endpoint = QUrl("https://example.invalid/v1"), .apiKey = "key",
                                              .model = "m", .allowsVisualAnalysis = true};

CaptureStep shot(double seconds)
{
    return {.id = QUuid::createUuid(), .kind = ActionKind::click, .capturedAt = kStart.addSecs(qint64(seconds)),
            .screenshotFile = "step-0001.png", .displayFrame = QRectF(100, 50, 400, 300), .scaleFactor = 2};
}

Annotation redaction(QPointF start, QPointF end)
{
    return {.id = QUuid::createUuid(), .kind = AnnotationKind::redaction, .start = start, .end = end};
}

CaptureStep withOutcome(CaptureStep step)
{
    step.outcomeEvidence = StepOutcomeEvidence(OutcomeEvidenceKind::visualChange, std::nullopt, 0.1, {}, 0.8);
    return step;
}

CaptureStep onSecureField(CaptureStep step)
{
    step.target.subrole = "AXSecureTextField";
    return step;
}

CaptureStep withMark(CaptureStep step)
{
    step.annotations.push_back(redaction(QPointF(30, 40), QPointF(10, 20)));
    return step;
}

// Noise, so that a pixelated area is told from the original at once.
QByteArray noisyPNG(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 53) % 256, (x * y) % 256));
    }
    return *imagePNG(image);
}

CloudVisualSamples::AssetLoader loaderRecording(std::vector<QUuid>& asked, QByteArray png,
                                                std::optional<QUuid> nothingFor = std::nullopt)
{
    return [&asked, png, nothingFor](const QUuid&, const CaptureStep& step) -> std::optional<CloudVisualAsset> {
        asked.push_back(step.id);
        if (step.id == nothingFor)
            return std::nullopt;
        return CloudVisualAsset{png};
    };
}

std::vector<QUuid> ids(std::initializer_list<const CaptureStep*> steps)
{
    std::vector<QUuid> result;
    for (const CaptureStep* step : steps)
        result.push_back(step->id);
    return result;
}

} // namespace

TEST(CloudVisualSamples, RanksOutcomeEvidenceFirstThenMarksAndSecureFields)
{
    const struct {
        const char* name;
        CaptureStep step;
        int priority;
    } cases[] = {
        {"nothing", shot(0), 0},
        {"secure field", onSecureField(shot(0)), 1},
        {"redaction mark", withMark(shot(0)), 1},
        {"outcome evidence", withOutcome(shot(0)), 2},
        {"mark on a secure field", withMark(onSecureField(shot(0))), 2},
        {"everything", withMark(onSecureField(withOutcome(shot(0)))), 4},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CloudVisualSamples::visualPriority(test.step), test.priority) << test.name;
}

TEST(CloudVisualSamples, RedactsMarksAndSecureFieldsInImagePixels)
{
    CaptureStep step = withMark(onSecureField(shot(0)));
    step.target.elementFrame = QRectF(110, 60, 50, 10);
    step.outcomeTarget = ActionTarget{.subrole = "AXSecureTextField", .elementFrame = QRectF(200, 100, 20, 5)};
    EXPECT_EQ(CloudVisualSamples::redactionRegions(step),
              (std::vector<QRectF>{QRectF(10, 20, 20, 20), QRectF(20, 20, 100, 20), QRectF(200, 100, 40, 10)}));

    // Every other password field the picture showed is covered too, each field once.
    step.secureFieldFrames = {QRectF(110, 60, 50, 10), QRectF(300, 150, 30, 5), QRectF(300, 150, 30, 5)};
    EXPECT_EQ(CloudVisualSamples::secureRegions(step),
              (std::vector<QRectF>{QRectF(20, 20, 100, 20), QRectF(200, 100, 40, 10), QRectF(400, 200, 60, 10)}));
    step.secureFieldFrames.clear();

    step.target.elementFrame.reset(); // still ranks as a secure field, but has nothing to cover
    step.outcomeTarget->subrole = "AXTextField";
    EXPECT_EQ(CloudVisualSamples::secureRegions(step), std::vector<QRectF>());
    EXPECT_EQ(CloudVisualSamples::visualPriority(step), 2);
}

TEST(CloudVisualSamples, ChoosesFourByPriorityAndCaptureTimeAndNeverRefills)
{
    const CaptureStep early = shot(1), markOnSecure = withMark(onSecureField(shot(2)));
    const CaptureStep outcome = withOutcome(shot(9)), secure = onSecureField(shot(0)), late = shot(5);
    CaptureStep skipped = withOutcome(shot(0));
    skipped.isSkipped = true;
    CaptureStep withoutFile = withOutcome(shot(0));
    withoutFile.screenshotFile.reset();
    CaptureStep note = CaptureStep::textBlock(ActionKind::note, "n", "", QUuid::createUuid());
    note.screenshotFile = "step-0009.png";
    const CaptureSession session{.id = QUuid::createUuid(),
                                 .steps = {early, skipped, markOnSecure, note, outcome, withoutFile, secure, late}};

    std::vector<QUuid> asked;
    const auto content =
        CloudVisualSamples::visualContent(session, kAllowed, loaderRecording(asked, noisyPNG(64, 48), secure.id));
    EXPECT_EQ(asked, ids({&markOnSecure, &outcome, &secure, &early}))
        << "2 by capture time, then 1, then the earliest 0; skipped, fileless steps and notes never";
    EXPECT_EQ(content.stepIDs, (QSet<QUuid>{markOnSecure.id, outcome.id, early.id}));
    ASSERT_EQ(content.parts.size(), 6u) << "the fifth candidate is not tried in place of the empty one";
    EXPECT_EQ(content.parts[0], ChatRequest::ContentPart::textPart(
                                    "Locally redacted visual evidence for step " + uuidText(markOnSecure.id) + "."));
    EXPECT_EQ(content.parts[1].type, "image_url");
    EXPECT_TRUE(content.parts[1].imageURL->startsWith("data:image/png;base64,iVBOR"));

    asked.clear();
    const auto refused = CloudVisualSamples::visualContent(
        session, {.endpoint = kAllowed.endpoint, .allowsVisualAnalysis = false}, loaderRecording(asked, noisyPNG(8, 8)));
    EXPECT_TRUE(refused.parts.empty());
    EXPECT_TRUE(asked.empty()) << "nothing is even loaded when visual analysis is not allowed";
}

TEST(CloudVisualSamples, SendsOnlyPixelatedScaledPNGsAndDropsWhatCannotBeSanitised)
{
    CaptureStep marked = withMark(shot(0));
    marked.annotations.front() = redaction(QPointF(2000, 1000), QPointF(1000, 500)); // drawn upwards
    CaptureStep unreadable = shot(1);
    const CaptureSession session{.id = QUuid::createUuid(), .steps = {marked, unreadable}};
    const QByteArray original = noisyPNG(2560, 1600);

    const auto content = CloudVisualSamples::visualContent(
        session, kAllowed, [&](const QUuid& sessionID, const CaptureStep& step) -> std::optional<CloudVisualAsset> {
            EXPECT_EQ(sessionID, session.id);
            return CloudVisualAsset{step.id == marked.id ? original : QByteArray("not an image")};
        });
    ASSERT_EQ(content.parts.size(), 2u);
    EXPECT_EQ(content.stepIDs, QSet<QUuid>{marked.id});

    const QString url = *content.parts[1].imageURL;
    const QString prefix = QStringLiteral("data:image/png;base64,");
    ASSERT_TRUE(url.startsWith(prefix));
    const QByteArray png = QByteArray::fromBase64(url.mid(prefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QImage sent = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(sent.size(), QSize(1280, 800));
    // The mark covers (500, 250) to (1000, 500) after scaling: blocks of about 40 pixels, alike inside.
    EXPECT_EQ(sent.pixel(501, 251), sent.pixel(530, 280));
    EXPECT_NE(sent.pixel(100, 100), sent.pixel(101, 100)) << "outside the mark the picture keeps its detail";
}

TEST(CloudVisualSamples, TheProgramsLoaderGivesTheStoredScreenshotAndNothingElse)
{
    QTemporaryDir folder(test::isolatedHome() + "/samples-XXXXXX");
    const SessionStore store(folder.path());
    const CaptureSession session{.id = QUuid::createUuid(), .name = "Guide",
                                 .createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc())};
    store.create(session);
    test::writeAll(store.imagesDirectory(session.id) + "/step-0001.png", "picture bytes");
    const CloudVisualSamples::AssetLoader load = CloudVisualSamples::screenshotLoader(store);
    CaptureStep step{.id = QUuid::createUuid(), .screenshotFile = "step-0001.png"};
    EXPECT_EQ(load(session.id, step), CloudVisualAsset{"picture bytes"});
    step.screenshotFile = "step-0002.png"; // missing
    EXPECT_EQ(load(session.id, step), std::nullopt);
    step.screenshotFile = "../manifest.json"; // not a plain name
    EXPECT_EQ(load(session.id, step), std::nullopt);
    step.screenshotFile.reset();
    EXPECT_EQ(load(session.id, step), std::nullopt);
}
