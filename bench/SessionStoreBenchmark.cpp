// The session library at the sizes users reach: listing 1,000 guides of 50 steps each, and
// rewriting the manifest of a 500-step guide (done after every captured step).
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
