#include "CloudVisualSamples.h"

#include "ImagePNG.h"
#include "RedactionProposals.h"
#include "TestEnvironment.h"
#include "UuidText.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <atomic>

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

// Reads the same lines in every picture, or fails; counts the pictures it was given.
class ScriptedRecognizer : public TextRecognizer {
public:
    explicit ScriptedRecognizer(std::vector<RecognizedLine> lines, bool fails = false)
        : m_lines(std::move(lines)), m_fails(fails)
    {
    }

    std::vector<RecognizedLine> recognize(const QImage&) const override
    {
        ++readings;
        if (m_fails)
            throw TextRecognitionError("engine missing");
        return m_lines;
    }

    mutable std::atomic<int> readings = 0;

private:
    std::vector<RecognizedLine> m_lines;
    bool m_fails;
};

SensitiveTextPass textPass(std::shared_ptr<const TextRecognizer> recognizer)
{
    return SensitiveTextPass(SensitiveContentDetector(std::move(recognizer)));
}

const SensitiveTextPass& nothingWritten()
{
    static const SensitiveTextPass pass = textPass(std::make_shared<ScriptedRecognizer>(std::vector<RecognizedLine>{}));
    return pass;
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
    EXPECT_EQ(RedactionProposals::secureFieldRegions(step),
              (std::vector<QRectF>{QRectF(20, 20, 100, 20), QRectF(200, 100, 40, 10), QRectF(400, 200, 60, 10)}));
    step.secureFieldFrames.clear();

    step.target.elementFrame.reset(); // still ranks as a secure field, but has nothing to cover
    step.outcomeTarget->subrole = "AXTextField";
    EXPECT_EQ(RedactionProposals::secureFieldRegions(step), std::vector<QRectF>());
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
        CloudVisualSamples::visualContent(session, kAllowed, loaderRecording(asked, noisyPNG(64, 48), secure.id),
                                          nothingWritten());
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
        session, {.endpoint = kAllowed.endpoint, .allowsVisualAnalysis = false}, loaderRecording(asked, noisyPNG(8, 8)),
        nothingWritten());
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
        },
        nothingWritten());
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

// A step has no marks yet while its capture runs: what the text pass reads is hidden all the same,
// and a picture the pass could not read does not go out at all.
TEST(CloudVisualSamples, SendsNoPictureBeforeItsTextPassAndHidesWhatThePassFinds)
{
    const CaptureStep first = shot(0), second = shot(1);
    const CaptureSession session{.id = QUuid::createUuid(), .steps = {first, second}};
    const QByteArray original = noisyPNG(400, 300);
    std::vector<QUuid> asked;
    // "api_key=QX7SECRETNAME9931": the value's word lies at (120, 100), 160 by 20 pixels.
    const RecognizedLine typed{.text = "Name api_key= QX7SECRETNAME9931",
                               .words = {{.start = 0, .length = 4, .box = QRectF(20, 100, 40, 20)},
                                         {.start = 5, .length = 8, .box = QRectF(70, 100, 45, 20)},
                                         {.start = 14, .length = 17, .box = QRectF(120, 100, 160, 20)}}};
    const auto reader = std::make_shared<ScriptedRecognizer>(std::vector<RecognizedLine>{typed});
    const SensitiveTextPass pass = textPass(reader);

    const auto content = CloudVisualSamples::visualContent(session, kAllowed, loaderRecording(asked, original), pass);
    ASSERT_EQ(content.parts.size(), 4u);
    const QString url = *content.parts[1].imageURL;
    const QImage sent = QImage::fromData(QByteArray::fromBase64(url.mid(22).toLatin1()), "PNG").convertToFormat(QImage::Format_RGB32);
    const QImage captured = QImage::fromData(original, "PNG").convertToFormat(QImage::Format_RGB32);
    // Padded by 6 and 4 pixels: (114, 96) to (286, 124), in blocks of at least 10 pixels.
    EXPECT_EQ(sent.pixel(116, 98), sent.pixel(121, 103)) << "the value is pixelated";
    EXPECT_NE(sent.pixel(116, 98), captured.pixel(116, 98));
    EXPECT_EQ(sent.pixel(30, 105), captured.pixel(30, 105)) << "the key's name stays as captured";
    EXPECT_EQ(sent.pixel(300, 200), captured.pixel(300, 200));
    EXPECT_EQ(reader->readings, 2) << "each picture is read";

    const auto unread = CloudVisualSamples::visualContent(
        session, kAllowed, loaderRecording(asked, original),
        textPass(std::make_shared<ScriptedRecognizer>(std::vector<RecognizedLine>{}, true)));
    EXPECT_TRUE(unread.parts.empty()) << "a picture whose text pass failed is not sent";
    EXPECT_TRUE(unread.stepIDs.isEmpty());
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
