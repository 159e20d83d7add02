// The library's heavy file work with a guide whose recording is 1 GB: exporting it as a package,
// importing that package and duplicating the guide. How late the window thread answers meanwhile
// (the program's goal is an answer within 200 ms), with the work done as the library does it (its
// file work, off the window thread) and, for comparison, done on the window thread itself.
//   build/release/bin/PackageWorkBenchmark
#include "EventLoopWaits.h"
#include "BenchmarkMain.h"
#include "SessionStore.h"
#include "WindowThreadLateness.h"
#include "library/FileWorkQueue.h"
#include "library/LibraryModel.h"
#include "library/ProjectPackageController.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace qv {
namespace {

constexpr qint64 recordingBytes = qint64(1) << 30;

// A library with one guide of a few steps and a 1 GB recording that deflate cannot shrink much.
struct Library {
    QTemporaryDir folder;
    SessionStore store{folder.path() + QStringLiteral("/Sessions")};
    CaptureSession guide;

    Library()
    {
        guide.id = QUuid::createUuid();
        guide.name = QStringLiteral("Large guide");
        guide.createdAt = guide.updatedAt = QDateTime::currentDateTimeUtc();
        guide.recordingFile = QStringLiteral("recording.mov");
        store.create(guide);
        QFile movie(store.recordingURL(guide.id, *guide.recordingFile));
        if (!movie.open(QIODevice::WriteOnly))
            return;
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        quint32 state = 7;
        for (qint64 written = 0; written < recordingBytes; written += chunk.size()) {
            for (char& byte : chunk) {
                state = state * 1664525u + 1013904223u;
                byte = char(state >> 24);
            }
            movie.write(chunk);
        }
    }
};

Library& library()
{
    static Library shared;
    return shared;
}

QString packagePath()
{
    return library().folder.path() + QStringLiteral("/large.quillora");
}

// After `prepare` (removing what the last round made, unmeasured), starts the work and measures the
// window thread's lateness until it has ended: as the library does it (argument 0), or, for
// comparison, done on the window thread as before (argument 1).
void measure(benchmark::State& state, const std::function<void()>& prepare,
             const std::function<void(FileWorkQueue&)>& asFileWork, const std::function<void()>& onWindowThread)
{
    for (auto _ : state) {
        prepare();
        FileWorkQueue fileWork;
        QElapsedTimer clock;
        clock.start();
        bench::WindowThreadLateness lateness;
        bench::runEventLoopFor(100);
        if (state.range(0) == 1)
            onWindowThread();
        else
            asFileWork(fileWork);
        bench::runEventLoopUntil([&] { return fileWork.isIdle(); }, 600000);
        bench::runEventLoopFor(100);
        lateness.stop();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["late_p50_ms"] = lateness.percentile(50);
        state.counters["late_p99_ms"] = lateness.percentile(99);
        state.counters["late_max_ms"] = lateness.worst();
    }
}

ProjectPackageController::Panels savingTo(const QString& path)
{
    ProjectPackageController::Panels panels;
    panels.save = [path](QWidget*, const FileChooserRequest&, std::function<void(std::optional<QString>)> done) {
        done(path);
    };
    panels.failure = [](QWidget*, const QString&, const QString& text) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(text));
    };
    panels.reveal = [](const QString&) {};
    return panels;
}

void BM_WindowThreadWhileExportingA1GBPackage(benchmark::State& state)
{
    const SessionStore& store = library().store;
    const CaptureSession guide = store.load(library().guide.id);
    measure(
        state, [] { QFile::remove(packagePath()); },
        [&](FileWorkQueue& fileWork) {
            auto* controller = new ProjectPackageController(store, fileWork, {}, {}, savingTo(packagePath()), {}, &fileWork);
            controller->exportProject(guide.id, guide.name, nullptr);
        },
        [&] { store.exportProjectPackage(guide, packagePath()); });
}

void BM_WindowThreadWhileImportingA1GBPackage(benchmark::State& state)
{
    if (!QFile::exists(packagePath()))
        library().store.exportProjectPackage(library().store.load(library().guide.id), packagePath());
    const SessionStore other(library().folder.path() + QStringLiteral("/Imported"));
    const auto removeImported = [other] {
        for (const CaptureSession& each : other.loadAll())
            other.deleteSession(each.id);
    };
    measure(
        state, removeImported,
        [&](FileWorkQueue& fileWork) {
            auto* controller = new ProjectPackageController(other, fileWork, {}, {}, savingTo({}), {}, &fileWork);
            controller->importPackage(QFile::encodeName(packagePath()), {});
        },
        [&] { other.importProjectPackage(packagePath()); });
    removeImported();
}

void BM_WindowThreadWhileDuplicatingAGuideWithA1GBRecording(benchmark::State& state)
{
    const SessionStore& store = library().store;
    const CaptureSession source = store.load(library().guide.id);
    LibraryModel model(store, [](const QString&) {});
    bench::runEventLoopUntil([&] { return model.isLoaded(); });
    const auto removeCopies = [&] {
        for (const CaptureSession& each : store.loadAll()) {
            if (each.id != source.id)
                store.deleteSession(each.id);
        }
    };
    measure(
        state, removeCopies,
        [&](FileWorkQueue&) {
            model.duplicate(SessionSummary::of(source));
            bench::runEventLoopUntil([&] { return model.fileWork().isIdle(); }, 600000);
        },
        [&] {
            CaptureSession copy = source;
            copy.id = QUuid::createUuid();
            store.duplicateSession(source, copy);
        });
    removeCopies();
}

// Argument 0: as the library's file work; 1: on the window thread, as before.
BENCHMARK(BM_WindowThreadWhileExportingA1GBPackage)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_WindowThreadWhileImportingA1GBPackage)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_WindowThreadWhileDuplicatingAGuideWithA1GBRecording)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(2);

} // namespace
} // namespace qv

QV_GUI_BENCHMARK_MAIN()
