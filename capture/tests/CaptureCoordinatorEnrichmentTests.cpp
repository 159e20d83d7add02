// Enrichment of a finished capture: redaction proposals, evidence frames from its movie and the
// final cloud plan with its time limit.
#include "CaptureCoordinatorTest.h"

#include "MovieFixture.h"
#include "ScriptedHttpServer.h"
#include "UuidText.h"

#include <QDir>

namespace qv {
namespace {

using namespace std::chrono_literals;

constexpr int shotWidth = 200;
constexpr int otherWidth = 180;  // read as no text
constexpr int failingWidth = 160; // cannot be read
constexpr int endlessWidth = 140; // read until the pool is stopped

class CaptureEnrichmentTest : public CaptureCoordinatorTest {
protected:
    CaptureEnrichmentTest()
    {
        m_store.create(session);
        // Two addresses far apart: two regions, each a word box padded by 6 and 4 pixels.
        m_recognizer->lines = {{QStringLiteral("ann@example.com"), {{0, 15, QRectF(20, 10, 100, 12)}}},
                               {QStringLiteral("bob@example.org"), {{0, 15, QRectF(20, 60, 100, 12)}}}};
        m_recognizer->textWidth = shotWidth;
        m_recognizer->failingWidth = failingWidth;
        m_recognizer->endlessWidth = endlessWidth;
    }

    CaptureStep step(const char* label, std::optional<int> pictureWidth)
    {
        CaptureStep step{.id = QUuid::createUuid(), .kind = ActionKind::click, .target = control(QString::fromUtf8(label)),
                         .capturedAt = m_scheduler.currentDateTime(), .displayFrame = QRectF(0, 0, 200, 100),
                         .scaleFactor = 1, .title = QString::fromUtf8(label)};
        if (pictureWidth) {
            step.screenshotFile = QStringLiteral("step-%1.png").arg(++m_pictures, 4, 10, QLatin1Char('0'));
            QImage picture(*pictureWidth, 100, QImage::Format_RGB32);
            picture.fill(Qt::white);
            EXPECT_TRUE(picture.save(imageFile(session.id, *step.screenshotFile)));
        }
        return step;
    }

    CaptureSession enrich(const CaptureSession& finished)
    {
        QFuture<CaptureSession> future = coordinator().enrichFinalizedSession(finished);
        EXPECT_TRUE(test::waitUntil([&] { return future.isFinished(); }));
        return future.isFinished() ? future.result() : finished;
    }

    static Annotation redaction(QRectF rect)
    {
        return {.id = QUuid::createUuid(), .kind = AnnotationKind::redaction, .start = rect.topLeft(),
                .end = rect.bottomRight()};
    }

    CaptureSession session{.id = QUuid::createUuid(), .name = QStringLiteral("Quillora 2026-03-01 09.00.00"),
                           .createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC),
                           .sourceLanguage = QStringLiteral("en")};
    int m_pictures = 0;
};

const QRectF first(14, 6, 112, 20);
const QRectF second(14, 56, 112, 20);

TEST_F(CaptureEnrichmentTest, SensitiveTextGetsRedactionProposalsOnceAndTheAuthorsMarksAreKept)
{
    m_automaticRedaction = true;
    CaptureStep plain = step("Plain", shotWidth);
    CaptureStep partlyCovered = step("Partly covered", shotWidth);
    // 70 % of the first region is not enough; the second is covered whole.
    partlyCovered.annotations = {redaction(QRectF(14, 6, 112 * 0.7, 20)), redaction(second.adjusted(-2, -2, 2, 2))};
    CaptureStep note = CaptureStep::textBlock(ActionKind::note, QStringLiteral("Note"), {}, QUuid::createUuid());
    note.screenshotFile = step("picture of no step", shotWidth).screenshotFile;
    CaptureStep password = step("Password", otherWidth);
    password.target.subrole = QStringLiteral("AXSecureTextField");
    password.target.elementFrame = QRectF(50, 20, 80, 20);
    // A later step whose picture still shows the field (whose text may show by now).
    CaptureStep saveReport = step("Save Report", otherWidth);
    saveReport.secureFieldFrames = {QRectF(50, 20, 80, 20)};
    CaptureStep unreadable = step("Unreadable", failingWidth);
    CaptureStep withoutPicture = step("Without picture", std::nullopt);
    session.steps = {plain, partlyCovered, note, password, saveReport, unreadable, withoutPicture};

    const CaptureSession enriched = enrich(session);
    ASSERT_EQ(enriched.steps.size(), 7u);
    const auto proposals = [&](std::size_t index) {
        std::vector<QRectF> frames;
        for (const Annotation& mark : enriched.steps[index].annotations) {
            if (mark.requiresPrivacyReview)
                frames.push_back(mark.frame());
        }
        return frames;
    };
    EXPECT_EQ(proposals(0), (std::vector<QRectF>{first, second}));
    const Annotation& proposal = enriched.steps[0].annotations[0];
    EXPECT_EQ(proposal.kind, AnnotationKind::redaction);
    EXPECT_EQ(proposal.start, first.topLeft());
    EXPECT_EQ(proposal.end, first.bottomRight());
    EXPECT_EQ(proposal.colorHex, 0xEC3013u);
    EXPECT_EQ(proposal.lineWidth, 6);
    EXPECT_EQ(proposal.fontSize, 34);
    EXPECT_FALSE(proposal.isFilled);
    EXPECT_EQ(proposals(1), (std::vector<QRectF>{first}));
    EXPECT_EQ(enriched.steps[1].annotations.size(), 3u);
    EXPECT_TRUE(enriched.steps[2].annotations.empty()) << "a note is never read";
    EXPECT_EQ(proposals(3), (std::vector<QRectF>{QRectF(50, 20, 80, 20)})) << "a password field is hidden unread";
    EXPECT_EQ(proposals(4), (std::vector<QRectF>{QRectF(50, 20, 80, 20)})) << "also where another control was used";
    EXPECT_TRUE(enriched.steps[5].annotations.empty());
    EXPECT_EQ(logLines({QStringLiteral("redaction")}),
              (QStringList{QStringLiteral("warning redaction: Local OCR skipped one screenshot"),
                           QStringLiteral("success redaction: Added 5 editable redaction regions")}));

    // A second pass finds every region covered.
    IntelligenceDiagnostics::shared().clear();
    const CaptureSession again = enrich(enriched);
    for (std::size_t i = 0; i < again.steps.size(); ++i)
        EXPECT_EQ(again.steps[i].annotations.size(), enriched.steps[i].annotations.size()) << i;
    EXPECT_EQ(logLines({QStringLiteral("redaction")}).last(),
              QStringLiteral("success redaction: Added 0 editable redaction regions"));

    // Switched off: nothing is read, nothing is logged.
    m_automaticRedaction = false;
    IntelligenceDiagnostics::shared().clear();
    EXPECT_TRUE(enrich(session).steps[0].annotations.empty());
    EXPECT_TRUE(IntelligenceDiagnostics::shared().entries().empty());
}

// The windows are gone after the capture: a step whose password fields were never known for sure is
// left to the author, its whole picture under a mark awaiting review, whatever the settings.
TEST_F(CaptureEnrichmentTest, AStepWhosePasswordFieldsWereNeverKnownIsLeftToTheAuthorsReview)
{
    for (const bool automaticRedaction : {true, false}) {
        SCOPED_TRACE(automaticRedaction);
        m_automaticRedaction = automaticRedaction;
        CaptureSession finished = session;
        finished.steps = {step("Show password", otherWidth), step("Save", otherWidth)};
        finished.steps[0].isSecureFieldSearchUnfinished = true;
        const CaptureSession enriched = enrich(finished);
        const CaptureStep& unknown = enriched.steps.at(0);
        EXPECT_FALSE(unknown.isSecureFieldSearchUnfinished);
        const std::vector<Annotation> pending = unknown.pendingPrivacyRedactions();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending.front().frame(), QRectF(0, 0, 200, 100)) << "the whole picture";
        EXPECT_TRUE(enriched.steps.at(1).annotations.empty());
    }
}

// A stopped pool is no verdict on the screenshot: the enrichment ends without a guide to store, so
// the one without its redactions is not taken for the finished one.
TEST_F(CaptureEnrichmentTest, ARecognitionStoppedUnderwayAbandonsTheEnrichment)
{
    m_automaticRedaction = true;
    session.steps = {step("Read until stopped", endlessWidth), step("Plain", shotWidth)};
    QFuture<CaptureSession> enrichment = coordinator().enrichFinalizedSession(session);
    ASSERT_TRUE(test::waitUntil([&] { return m_recognizer->endlessBegun.load(); }));
    BackgroundThreadPool::stopEvery();
    ASSERT_TRUE(test::waitUntil([&] { return enrichment.isFinished(); }));
    EXPECT_TRUE(enrichment.isCanceled());
    EXPECT_EQ(enrichment.resultCount(), 0);
    EXPECT_TRUE(logLines({QStringLiteral("redaction")}).isEmpty()) << "neither a skipped screenshot nor a total";

    // The pools take work again.
    m_recognizer->endlessWidth = -1;
    EXPECT_EQ(enrich(session).steps[1].annotations.size(), 2u);
}

TEST_F(CaptureEnrichmentTest, StepsInTheMovieGetEvidenceFramesAndAMissingMovieIsReported)
{
    // Grey for a second, then white.
    session.recordingFile = QStringLiteral("recording.mov");
    test::writeMovie(m_store.recordingURL(session.id, *session.recordingFile), 3, [](QImage& picture, double time) {
        picture.fill(time < 1.1 ? QColor(90, 90, 90) : QColor(Qt::white));
    });
    CaptureStep pressed = step("Pressed", shotWidth);
    pressed.recordingTime = 1.0;
    CaptureStep later = step("Later", shotWidth);
    later.recordingTime = 2.0;
    session.steps = {pressed, later};

    const CaptureSession enriched = enrich(session);
    ASSERT_NEAR(enriched.recordingDuration.value_or(0), 3, 0.1);
    for (const CaptureStep& withEvidence : enriched.steps) {
        ASSERT_TRUE(withEvidence.visualEvidence && withEvidence.visualEvidence->before);
        EXPECT_TRUE(QFile::exists(*m_store.evidenceURL(session.id, withEvidence.visualEvidence->before->fileName)));
    }
    ASSERT_TRUE(enriched.steps[0].outcomeEvidence);
    EXPECT_EQ(enriched.steps[0].outcomeEvidence->kind, OutcomeEvidenceKind::visualChange);
    EXPECT_EQ(logLines({QStringLiteral("visual.evidence")}),
              QStringList{QStringLiteral("success visual.evidence: Generated temporal evidence · 2 steps")});
    EXPECT_TRUE(m_store.load(session.id).steps.empty()) << "the caller saves the merged result";
    // The language models go when the movie's work begins, and all the recogniser holds at the end.
    EXPECT_TRUE(test::waitUntil([&] { return m_recognizer->releases == 2; })) << m_recognizer->releases;

    IntelligenceDiagnostics::shared().clear();
    QFile::remove(m_store.recordingURL(session.id, *session.recordingFile));
    const CaptureSession unchanged = enrich(session);
    EXPECT_FALSE(unchanged.steps[0].visualEvidence);
    EXPECT_EQ(logLines({QStringLiteral("visual.evidence")}),
              QStringList{QStringLiteral("warning visual.evidence: Extraction skipped · Recording file is missing.")});

    // Without a movie there is nothing to say.
    IntelligenceDiagnostics::shared().clear();
    session.recordingFile.reset();
    enrich(session);
    EXPECT_TRUE(IntelligenceDiagnostics::shared().entries().empty());
}

TEST_F(CaptureEnrichmentTest, TheFinalCloudPlanIsTakenOnlyWhenItComesWithinEightSeconds)
{
    test::ScriptedHttpServer server;
    m_cloud = CloudIntelligenceConfiguration{.endpoint = server.url(QStringLiteral("/v1")), .model = QStringLiteral("m")};
    session.steps = {step("Save", std::nullopt)};
    const auto state = coordinator().intelligenceState();

    server.enqueueChat(QStringLiteral("{\"documentTitle\":\"Save the report\"}"));
    EXPECT_EQ(enrich(session).name, QStringLiteral("Save the report"));

    // A failure ends the stage at once, without waiting for the limit.
    server.enqueue({.status = 500, .body = "{}"});
    EXPECT_EQ(enrich(session).name, session.name);

    // A service slower than the limit is cut off there.
    server.enqueue({.silent = true});
    QFuture<CaptureSession> slow = coordinator().enrichFinalizedSession(session);
    ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 3; }));
    wait(7900ms);
    EXPECT_FALSE(slow.isFinished());
    wait(100ms);
    ASSERT_TRUE(test::waitUntil([&] { return slow.isFinished(); }));
    EXPECT_EQ(slow.result().name, session.name);
    EXPECT_TRUE(logLines({QStringLiteral("planning")}).last().startsWith(QStringLiteral("error planning: Failed")))
        << "the cut-off request has ended before the enrichment does";

    // Without a configuration nothing is asked.
    m_cloud.reset();
    enrich(session);
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(coordinator().intelligenceState(), state) << "enrichment leaves the live state alone";
}

} // namespace
} // namespace qv
