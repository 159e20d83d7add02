// The session library at the sizes users reach: listing 1,000 guides of 50 steps each, and
// rewriting the manifest of a 500-step guide (done after every captured step).
#include "SessionStore.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace qv;

CaptureStep typicalStep(int ordinal, const QDateTime& at)
{
    const QUuid id = QUuid::createUuid();
    return {
        .id = id,
        .kind = ActionKind::click,
        .target = {.label = QStringLiteral("Save changes"), .role = QStringLiteral("AXButton"),
                   .roleDescription = QStringLiteral("button"), .identifier = QStringLiteral("save-button"),
                   .isEnabled = true, .ancestryLabels = {QStringLiteral("Toolbar"), QStringLiteral("Document window")},
                   .appName = QStringLiteral("Text Editor"), .bundleID = QStringLiteral("org.example.editor"),
                   .windowTitle = QStringLiteral("notes.txt"), .elementFrame = QRectF(640.5, 88, 96, 28)},
        .capturedAt = at.addSecs(ordinal),
        .recordingTime = ordinal * 1.5,
        .screenshotFile = QStringLiteral("step-%1.png").arg(ordinal, 4, 10, QLatin1Char('0')),
        .visualEvidence = StepVisualEvidence{
            .before = VisualEvidenceFrame(lowerUuidText(id) + QStringLiteral("-before.png"), ordinal * 1.5 - 0.2,
                                          VisualEvidenceSource::recording, 0.8),
            .after = VisualEvidenceFrame(lowerUuidText(id) + QStringLiteral("-after.png"), ordinal * 1.5 + 0.4,
                                         VisualEvidenceSource::recording, 0.9)},
        .displayID = 1,
        .displayFrame = QRectF(0, 0, 1920, 1080),
        .actionPoint = QPointF(688.25, 102),
        .title = QStringLiteral("Click \"Save changes\""),
        .caption = QStringLiteral("Saves the document so that the changes are kept."),
        .intelligence = StepIntelligence(IntelligenceSource::local, 0.82, QStringLiteral("Changes the document"),
                                         QStringLiteral("the Save button"), QStringLiteral("the document is saved"),
                                         std::nullopt, {IntelligenceEvidenceSource::accessibility}),
        .annotations = {Annotation{.id = QUuid::createUuid(), .kind = AnnotationKind::arrow,
                                   .start = QPointF(100, 100), .end = QPointF(600, 180)}},
    };
}

CaptureSession typicalSession(int steps)
{
    const QDateTime created = QDateTime::currentDateTimeUtc().addDays(-10);
    CaptureSession session{.id = QUuid::createUuid(), .name = QStringLiteral("Publish a release note"),
                           .createdAt = created, .updatedAt = created, .sourceLanguage = QStringLiteral("en"),
                           .recordingFile = QStringLiteral("recording.mov"), .tags = {QStringLiteral("docs")}};
    for (int i = 1; i <= steps; ++i)
        session.steps.push_back(typicalStep(i, created));
    return session;
}

void BM_ListLibraryOf1000SessionsWith50Steps(benchmark::State& state)
{
    QTemporaryDir folder;
    const SessionStore store(folder.path());
    for (int i = 0; i < 1000; ++i) {
        CaptureSession session = typicalSession(50);
        session.createdAt = session.createdAt.addSecs(i);
        store.create(session);
    }
    for (auto _ : state) {
        const std::vector<CaptureSession> sessions = store.loadAll();
        if (sessions.size() != 1000)
            state.SkipWithError("not every session was listed");
        benchmark::DoNotOptimize(sessions.data());
    }
}
BENCHMARK(BM_ListLibraryOf1000SessionsWith50Steps)->Unit(benchmark::kMillisecond)->MinTime(5);

void BM_SaveManifestOf500Steps(benchmark::State& state)
{
    QTemporaryDir folder;
    const SessionStore store(folder.path());
    const CaptureSession session = typicalSession(500);
    store.create(session);
    for (auto _ : state)
        store.save(session);
    state.counters["bytes"] = double(SessionStore::encode(session).size());
}
BENCHMARK(BM_SaveManifestOf500Steps)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
