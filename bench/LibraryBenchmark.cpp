// The library window at the size users reach: narrowing and ordering 1,000 guides of 50 steps as
// the search text is typed, and opening the window on such a library (reading it from disk, the
// sidebar's tags and counts, and the first cards, then their pictures, decoded in the background
// from 1920 x 1080 screenshots).
#include "BenchmarkMain.h"
#include "EventLoopWaits.h"
#include "ProcessStatus.h"
#include "TypicalSession.h"

#include "AppSettings.h"
#include "PermissionsService.h"
#include "PreferenceStore.h"
#include "library/LibraryDetail.h"
#include "library/LibraryFilter.h"
#include "library/LibraryModel.h"
#include "library/LibraryPresenter.h"
#include "library/LibraryUIState.h"
#include "library/LibraryView.h"
#include "library/LibraryWindowController.h"
#include "library/SessionCollectionView.h"
#include "library/SessionItemView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWheelEvent>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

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

// The library on disk, each guide with its first screenshot (the one its card shows).
void storeLibrary(const SessionStore& store, int count)
{
    const std::vector<CapturedScreen> pictures = windowScreens(16);
    std::size_t index = 0;
    for (const CaptureSession& session : library(count)) {
        store.create(session);
        storeCapturedScreen(store, session.id, *session.steps.front().screenshotFile, pictures[index++ % pictures.size()]);
    }
}

// Every card in view has the picture it can have.
bool cardsInViewHavePictures(LibraryWindowController& controller)
{
    const auto views = controller.view()->detail()->sessions()->visibleItems();
    return !views.empty() && std::all_of(views.begin(), views.end(), [&](SessionItemView* view) {
        // A guide with a screenshot counts once its decoded picture is on the card.
        return view->item().thumbnail.has_value() || !view->item().session.firstScreenshotFile;
    });
}

// One keystroke's work: the scope, then the search and the pinned-first order.
void BM_FilterAndSort1000Sessions(benchmark::State& state, const char* query)
{
    std::vector<SessionSummary> sessions;
    for (const CaptureSession& session : library(1000))
        sessions.push_back(SessionSummary::of(session));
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
    if (!runEventLoopUntil([&] { return model.isLoaded(); }))
        qFatal("the library was never read");
    for (auto _ : state)
        benchmark::DoNotOptimize(model.tagCounts());
}
BENCHMARK(BM_TagCounts1000Sessions)->Unit(benchmark::kMillisecond);

// From nothing to a window showing its first cards, on a library on disk: the window shows at once
// and the cards follow once the library has been read in the background. The pictures are still
// being decoded then; closing the window (not timed) waits for them.
void BM_OpenLibraryWindowWith1000Sessions(benchmark::State& state)
{
    QTemporaryDir folder;
    const SessionStore store(folder.path() + "/Sessions");
    storeLibrary(store, 1000);
    PreferenceStore defaults("app.quillora.bench", folder.path());
    AppSettings settings(defaults);
    PermissionsService permissions;
    for (auto _ : state) {
        auto model = std::make_unique<LibraryModel>(store, [](const QString&) {});
        auto controller = std::make_unique<LibraryWindowController>(nullptr, permissions, *model, settings,
                                                                    LibraryWindowCallbacks{}, defaults,
                                                                    [](const QString&) {});
        controller->show();
        if (!runEventLoopUntil([&] { return !controller->view()->detail()->sessions()->visibleItems().empty(); }))
            qFatal("the window showed no cards");
        benchmark::DoNotOptimize(controller.get());
        state.PauseTiming();
        controller.reset();
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLibraryWindowWith1000Sessions)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same until every card in view shows its screenshot.
void BM_OpenLibraryWindowUntilCardsShowPictures(benchmark::State& state)
{
    QTemporaryDir folder;
    const SessionStore store(folder.path() + "/Sessions");
    storeLibrary(store, 1000);
    PreferenceStore defaults("app.quillora.bench", folder.path());
    AppSettings settings(defaults);
    PermissionsService permissions;
    for (auto _ : state) {
        LibraryModel model(store, [](const QString&) {});
        LibraryWindowController controller(nullptr, permissions, model, settings, {}, defaults, [](const QString&) {});
        controller.show();
        if (!runEventLoopUntil([&] { return cardsInViewHavePictures(controller); }))
            qFatal("the cards in view got no pictures");
    }
}
BENCHMARK(BM_OpenLibraryWindowUntilCardsShowPictures)->Unit(benchmark::kMillisecond)->Iterations(5);

// The work of one input of a hand (its index among them), timed until the window has handled it.
using HandInput = std::function<void(int index)>;

// Inputs into a window just opened on the library, whose cards in view show their pictures, at the
// pace of a hand: the time from each input until the window has handled it and painted, input by
// input, as median and p90; and the processor time an input costs, all threads, including the
// pictures of the cards it brings into view (until the cards in view show them after the last).
// `begin` finds in the window what the inputs go to.
void timeInputsInANewLibraryWindow(benchmark::State& state, int inputs, int pauseMilliseconds,
                                   const std::function<HandInput(LibraryWindowController&)>& begin)
{
    QTemporaryDir folder;
    const SessionStore store(folder.path() + "/Sessions");
    storeLibrary(store, 1000);
    PreferenceStore defaults("app.quillora.bench", folder.path());
    AppSettings settings(defaults);
    PermissionsService permissions;
    std::vector<double> times;
    double processor = 0;
    for (auto _ : state) {
        LibraryModel model(store, [](const QString&) {});
        LibraryWindowController controller(nullptr, permissions, model, settings, {}, defaults, [](const QString&) {});
        controller.show();
        controller.window()->resize(1280, 800);
        if (!runEventLoopUntil([&] { return cardsInViewHavePictures(controller); }))
            qFatal("the cards in view got no pictures");
        const HandInput input = begin(controller);
        const double processorBefore = processMilliseconds();
        double spent = 0;
        for (int index = 0; index < inputs; ++index) {
            QElapsedTimer timer;
            timer.start();
            input(index);
            QCoreApplication::processEvents(); // the layout and the paint the input asked for
            const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
            times.push_back(milliseconds);
            spent += milliseconds;
            runEventLoopFor(pauseMilliseconds);
        }
        if (!runEventLoopUntil([&] { return cardsInViewHavePictures(controller); }))
            qFatal("the cards in view got no pictures");
        processor += (processMilliseconds() - processorBefore) / inputs;
        state.SetIterationTime(spent / 1e3 / inputs);
    }
    state.counters["cpu_per_input_ms"] = processor / double(state.iterations());
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p90_ms"] = times[times.size() * 9 / 10];
}

// Wheel notches down the grid, a notch every 50 ms as a hand turns the wheel, while the pictures
// of the cards that come into view are made in the background.
void BM_WheelNotchesOverANewLibraryWindow(benchmark::State& state)
{
    timeInputsInANewLibraryWindow(state, 40, 50, [](LibraryWindowController& controller) -> HandInput {
        QWidget* viewport = controller.view()->detail()->viewport();
        const QPointF centre = QRectF(viewport->rect()).center();
        const QPointF global = viewport->mapToGlobal(centre);
        return [=](int) {
            QWheelEvent wheel(centre, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &wheel);
        };
    });
}
BENCHMARK(BM_WheelNotchesOverANewLibraryWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Typing a search, a key every 100 ms. The first keys match every guide, so the cards in view stay
// as they are; the last ones narrow the list.
void BM_SearchKeystrokesInALibraryWindow(benchmark::State& state)
{
    static const QString text = QStringLiteral("note 99");
    timeInputsInANewLibraryWindow(state, int(text.size()), 100, [](LibraryWindowController& controller) -> HandInput {
        QLineEdit* field = controller.searchField();
        return [field](int index) { field->insert(QString(text[index])); };
    });
}
BENCHMARK(BM_SearchKeystrokesInALibraryWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The window alone, on a library already read.
void BM_ShowLibraryWindowOn1000Sessions(benchmark::State& state)
{
    QTemporaryDir folder;
    const SessionStore store(folder.path() + "/Sessions");
    storeLibrary(store, 1000);
    PreferenceStore defaults("app.quillora.bench", folder.path());
    AppSettings settings(defaults);
    PermissionsService permissions;
    LibraryModel model(store, [](const QString&) {});
    if (!runEventLoopUntil([&] { return model.isLoaded(); }))
        qFatal("the library was never read");
    for (auto _ : state) {
        LibraryWindowController controller(nullptr, permissions, model, settings, {}, defaults, [](const QString&) {});
        controller.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(&controller);
    }
}
BENCHMARK(BM_ShowLibraryWindowOn1000Sessions)->Unit(benchmark::kMillisecond)->Iterations(5);

// Coming back to the window reads the library again: only what changed, here nothing.
void BM_Reload1000Sessions(benchmark::State& state)
{
    QTemporaryDir folder;
    const SessionStore store(folder.path());
    for (const CaptureSession& session : library(1000))
        store.create(session);
    LibraryModel model(store, [](const QString&) {});
    if (!runEventLoopUntil([&] { return model.isLoaded(); }))
        qFatal("the library was never read");
    for (auto _ : state)
        model.reload();
}
// CPU time of all threads, since the reading runs on every core.
BENCHMARK(BM_Reload1000Sessions)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

QV_BENCHMARK_MAIN_WITH(QApplication)
