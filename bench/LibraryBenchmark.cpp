// The library window at the size users reach: narrowing and ordering 1,000 guides of 50 steps as
// the search text is typed, and opening the window on such a library (reading it from disk, the
// sidebar's tags and counts, and the first cards, then their pictures, decoded in the background
// from 1920 x 1080 screenshots).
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
#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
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

// A 1920 x 1080 screenshot of a window, as a capture stores it.
QByteArray screenshotPNG()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(30, 32, 36));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 240, 1080), QColor(44, 46, 52));
    for (int row = 0; row < 24; ++row)
        painter.fillRect(QRect(280, 80 + row * 40, 700 + (row * 37) % 600, 22), QColor(70 + row * 5, 96, 128));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The library on disk, each guide with its first screenshot (the one its card shows).
void storeLibrary(const SessionStore& store, int count)
{
    const QByteArray png = screenshotPNG();
    for (const CaptureSession& session : library(count)) {
        store.create(session);
        QFile file(store.imagesDirectory(session.id) + u'/' + *session.steps.front().screenshotFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
            qFatal("cannot write the library's screenshots");
    }
}

// Every card in view has the picture it can have.
bool cardsInViewHavePictures(LibraryWindowController& controller)
{
    const auto views = controller.view()->detail()->sessions()->visibleItems();
    return !views.empty() && std::all_of(views.begin(), views.end(), [&](SessionItemView* view) {
        // A guide with a screenshot counts once its decoded picture is on the card.
        const std::vector<CaptureStep>& steps = view->item().session.steps;
        return view->item().thumbnail.has_value()
            || std::none_of(steps.begin(), steps.end(), [](const CaptureStep& step) { return step.screenshotFile.has_value(); });
    });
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

// From nothing to a window showing its first cards, on a library on disk. The pictures are still
// being decoded when the window is shown; closing it (not timed) waits for them.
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
        QCoreApplication::processEvents();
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
        const QDeadlineTimer deadline(30000);
        while (!cardsInViewHavePictures(controller)) {
            if (deadline.hasExpired())
                qFatal("the cards in view got no pictures");
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
    }
}
BENCHMARK(BM_OpenLibraryWindowUntilCardsShowPictures)->Unit(benchmark::kMillisecond)->Iterations(5);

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
// CPU time of all threads, since the reading runs on every core.
BENCHMARK(BM_Reload1000Sessions)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime()->UseRealTime();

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
