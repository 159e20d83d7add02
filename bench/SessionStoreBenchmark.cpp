// The session library at the sizes users reach: listing 1,000 guides of 50 steps each, and keeping
// the manifest of a guide under capture on disk at 100 to 2,000 steps: a synchronous rewrite, the
// capture's own cost of one step (planning, handing the manifest to the background writer), and how
// soon that manifest is on disk.
#include "BenchmarkMain.h"
#include "DocumentPlanner.h"
#include "SessionManifestWriter.h"
#include "SessionStore.h"
#include "TypicalSession.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace qv;
using namespace qv::bench;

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
// The listing runs on every core: CPU time is that of all threads, time is wall-clock time.
BENCHMARK(BM_ListLibraryOf1000SessionsWith50Steps)->Unit(benchmark::kMillisecond)->MinTime(5)->MeasureProcessCPUTime()->UseRealTime();

const std::vector<std::int64_t> guideLengths{100, 500, 1000, 2000};

void BM_SaveManifest(benchmark::State& state)
{
    QTemporaryDir folder;
    const SessionStore store(folder.path());
    const CaptureSession session = typicalSession(int(state.range(0)));
    store.create(session);
    for (auto _ : state)
        store.save(session);
    state.counters["bytes"] = double(SessionStore::encode(session).size());
}
BENCHMARK(BM_SaveManifest)->ArgsProduct({guideLengths})->Unit(benchmark::kMillisecond);

// One captured step: it joins a copy of the guide, the guide is planned, and the copy is handed to
// the background writer. Either what that costs the capture itself (the writer writes on its own
// thread meanwhile), or the time until the manifest is on disk.
void appendSteps(benchmark::State& state, bool untilOnDisk)
{
    QTemporaryDir folder;
    const SessionStore store(folder.path());
    const DocumentPlanner planner(1.0);
    CaptureSession session = planner.plan(typicalSession(int(state.range(0)))).session;
    store.create(session);
    SessionManifestWriter writer(store);
    const CaptureStep next = typicalStep(int(state.range(0)) + 1, session.createdAt);
    for (auto _ : state) {
        CaptureSession grown = session;
        grown.steps.push_back(next);
        writer.save(planner.plan(grown).session);
        if (untilOnDisk)
            writer.flush();
    }
    writer.flush();
}

void BM_AppendStepOnCapturePath(benchmark::State& state)
{
    appendSteps(state, false);
}
BENCHMARK(BM_AppendStepOnCapturePath)->ArgsProduct({guideLengths})->Unit(benchmark::kMillisecond);

void BM_AppendStepUntilOnDisk(benchmark::State& state)
{
    appendSteps(state, true);
}
BENCHMARK(BM_AppendStepUntilOnDisk)->ArgsProduct({guideLengths})->Unit(benchmark::kMillisecond);

} // namespace

QV_BENCHMARK_MAIN_WITH(QCoreApplication)
