// The library window at the size users reach: narrowing and ordering 1,000 guides of 50 steps as
// the search text is typed, and opening the window on such a library (reading it from disk, the
// sidebar's tags and counts, and the first cards).
#include "TypicalSession.h"

#include "AppSettings.h"
#include "PermissionsService.h"
#include "PreferenceStore.h"
#include "library/LibraryFilter.h"
#include "library/LibraryModel.h"
#include "library/LibraryPresenter.h"
#include "library/LibraryUIState.h"
#include "library/LibraryWindowController.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace qv;
using namespace qv::bench;

std::vector<CaptureSession> library(int count)
{
    std::vector<CaptureSession> sessions;
    for (int i = 0; i < count; ++i) {
        CaptureSession session = typicalSession(50);
        session.name = QStringLiteral("Publish release note %1").arg(i);
        session.tags = {QStringLiteral("docs"), QStringLiteral("team %1").arg(i % 20)};
        session.isPinned = i % 17 == 0;
        sessions.push_back(std::move(session));
    }
    return sessions;
}

// One keystroke's work: the scope, then the search and the pinned-first order.
void BM_FilterAndSort1000Sessions(benchmark::State& state, const char* query)
{
    const std::vector<CaptureSession> sessions = library(1000);
    const QString text = QString::fromUtf8(query);
    for (auto _ : state) {
        const auto scoped = LibraryFilter::scopedSessions(sessions, SidebarItem::allProjects());
        const auto filtered = LibraryFilter::filteredSessions(scoped, text);
        benchmark::DoNotOptimize(filtered.data());
    }
}
BENCHMARK_CAPTURE(BM_FilterAndSort1000Sessions, noSearch, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterAndSort1000Sessions, nameMatch, "note 99")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterAndSort1000Sessions, noMatchLatin, "zebra")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterAndSort1000Sessions, noMatchOtherScript, "保存文档")->Unit(benchmark::kMillisecond);

// The sidebar's tag rows and counts over the same library.
void BM_TagCounts1000Sessions(benchmark::State& state)
{
    QTemporaryDir folder;
    const SessionStore store(folder.path());
    for (const CaptureSession& session : library(1000))
        store.create(session);
    const LibraryModel model(store, [](const QString&) {});
    for (auto _ : state)
        benchmark::DoNotOptimize(model.tagCounts());
}
BENCHMARK(BM_TagCounts1000Sessions)->Unit(benchmark::kMillisecond);

// From nothing to a window showing its first cards, on a library on disk.
void BM_OpenLibraryWindowWith1000Sessions(benchmark::State& state)
{
    QTemporaryDir folder;
    const SessionStore store(folder.path() + "/Sessions");
    for (const CaptureSession& session : library(1000))
        store.create(session);
    PreferenceStore defaults("app.quillora.bench", folder.path());
    AppSettings settings(defaults);
    PermissionsService permissions;
    for (auto _ : state) {
        LibraryModel model(store, [](const QString&) {});
        LibraryWindowController controller(nullptr, permissions, model, settings, {}, defaults, [](const QString&) {});
        controller.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(&controller);
    }
}
BENCHMARK(BM_OpenLibraryWindowWith1000Sessions)->Unit(benchmark::kMillisecond)->Iterations(5);

// The window alone, on a library already read.
void BM_ShowLibraryWindowOn1000Sessions(benchmark::State& state)
{
    QTemporaryDir folder;
    const SessionStore store(folder.path() + "/Sessions");
    for (const CaptureSession& session : library(1000))
        store.create(session);
    PreferenceStore defaults("app.quillora.bench", folder.path());
    AppSettings settings(defaults);
    PermissionsService permissions;
    LibraryModel model(store, [](const QString&) {});
    for (auto _ : state) {
        LibraryWindowController controller(nullptr, permissions, model, settings, {}, defaults, [](const QString&) {});
        controller.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(&controller);
    }
}
BENCHMARK(BM_ShowLibraryWindowOn1000Sessions)->Unit(benchmark::kMillisecond)->Iterations(5);

// Coming back to the window reads the library again.
void BM_Reload1000Sessions(benchmark::State& state)
{
    QTemporaryDir folder;
    const SessionStore store(folder.path());
    for (const CaptureSession& session : library(1000))
        store.create(session);
    LibraryModel model(store, [](const QString&) {});
    for (auto _ : state)
        model.reload();
}
BENCHMARK(BM_Reload1000Sessions)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
