// Planning as the live capture does it: after every captured step the whole session is planned
// again and the manifest saved. Measured on a guide of 500 steps.
#include "BenchmarkMain.h"
#include "DocumentPlanner.h"
#include "SessionStore.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace qv;

const DocumentPlanner kPlanner(1.0);

// A mix of what a capture records: clicks on many controls with a repeat now and then, typing,
// shortcuts, scrolls, hovers and manual shots, with outcomes observed for some.
CaptureStep capturedStep(int ordinal, const QDateTime& start)
{
    static const ActionKind kinds[] = {ActionKind::click, ActionKind::click,  ActionKind::typing,
                                       ActionKind::click, ActionKind::shortcut, ActionKind::scroll,
                                       ActionKind::click, ActionKind::dwell,  ActionKind::manual};
    const ActionKind kind = kinds[ordinal % std::size(kinds)];
    const int control = ordinal % 10 == 3 ? ordinal - 1 : ordinal; // every tenth click repeats the one before
    CaptureStep step{
        .id = QUuid::createUuid(),
        .kind = kind,
        .target = {.label = QStringLiteral("Control %1").arg(control), .role = QStringLiteral("AXButton"),
                   .roleDescription = QStringLiteral("button"), .isEnabled = true,
                   .ancestryLabels = {QStringLiteral("Toolbar"), QStringLiteral("Document window")},
                   .appName = QStringLiteral("Text Editor"), .bundleID = QStringLiteral("org.example.editor"),
                   .windowTitle = QStringLiteral("notes %1.txt").arg(ordinal / 50),
                   .elementFrame = QRectF(10 + control % 40 * 20.25, 88, 96, 28)},
        .capturedAt = start.addMSecs(qint64(ordinal) * 1500 - (ordinal % 10 == 3 ? 1200 : 0)),
        .recordingTime = ordinal * 1.5,
        .screenshotFile = QStringLiteral("step-%1.png").arg(ordinal, 4, 10, QLatin1Char('0')),
        .displayID = 1,
        .displayFrame = QRectF(0, 0, 1920, 1080),
        .actionPoint = QPointF(688.25, 102),
        .title = QStringLiteral("Click “Control %1”").arg(control),
    };
    if (kind == ActionKind::shortcut)
        step.keyboardShortcut = ordinal % 2 ? QStringLiteral("Ctrl+S") : QStringLiteral("Ctrl+Shift+P");
    if (kind == ActionKind::typing)
        step.typingIntent = TypingIntent::text;
    if (kind == ActionKind::scroll)
        step.scrollAmount = -40;
    if (ordinal % 4 == 0) {
        step.outcomeTarget = step.target;
        step.outcomeTarget->windowTitle = QStringLiteral("Settings");
    }
    return step;
}

// A session of `count` steps as the live capture holds it: planned after every step.
CaptureSession plannedSession(int count)
{
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
    CaptureSession session{.id = QUuid::createUuid(), .name = CaptureSession::defaultName(start),
                           .createdAt = start, .updatedAt = start, .sourceLanguage = QStringLiteral("en"),
                           .recordingFile = QStringLiteral("recording.mov"), .isFinished = false};
    for (int i = 1; i <= count; ++i)
        session.steps.push_back(capturedStep(i, start));
    return kPlanner.plan(session).session;
}

void BM_PlanAfterAppendingToSessionOf500Steps(benchmark::State& state)
{
    const CaptureSession session = plannedSession(500);
    const CaptureStep next = capturedStep(501, session.createdAt);
    for (auto _ : state) {
        CaptureSession grown = session;
        grown.steps.push_back(next);
        DocumentPlan plan = kPlanner.plan(grown);
        benchmark::DoNotOptimize(plan.results.data());
    }
}
BENCHMARK(BM_PlanAfterAppendingToSessionOf500Steps)->Unit(benchmark::kMillisecond)->MinTime(3);

// The budget: one step appended to a 500-step session, planned and saved, at most 15 ms.
void BM_AppendPlanAndSaveSessionOf500Steps(benchmark::State& state)
{
    QTemporaryDir folder;
    const SessionStore store(folder.path());
    const CaptureSession session = plannedSession(500);
    store.create(session);
    const CaptureStep next = capturedStep(501, session.createdAt);
    for (auto _ : state) {
        CaptureSession grown = session;
        grown.steps.push_back(next);
        store.save(kPlanner.plan(grown).session);
    }
}
BENCHMARK(BM_AppendPlanAndSaveSessionOf500Steps)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

QV_BENCHMARK_MAIN_WITH(QCoreApplication)
