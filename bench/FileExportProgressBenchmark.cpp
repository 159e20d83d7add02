// How often a running file export tells its progress sheet how far it got: a 100-step guide of real
// screens' 2880 x 1800 screenshots written as a PDF by the editor's export flow, the writer on the
// pool and the sheet's state on the GUI thread. Reports the longest wait between two updates the
// sheet saw (from the start to the first, between updates, and from the last to the end), which
// must stay within 250 ms; and the same for the first PDF the process writes, which loads the fonts
// first. Then what the author waits for: the whole export of a 100-step guide of 16 real screens in
// turn at 1920 x 1080, as the program benchmarks use, as PDF, HTML and Markdown through the same
// flow, from the start until the sheet says it is done, and the processor time it took.
#include "BenchmarkMain.h"
#include "AppSettings.h"
#include "ProcessStatus.h"
#include "TypicalSession.h"
#include "ExportPlan.h"
#include "PreferenceStore.h"
#include "SessionStore.h"
#include "editorwindow/EditorWindowController.h"
#include "editorwindow/ExportChoices.h"
#include "editorwindow/ExportFlow.h"
#include "editorwindow/FileExportProgressState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace qv;

constexpr int stepCount = 100;

struct Guide {
    QTemporaryDir folder;
    SessionStore store{folder.path()};
    CaptureSession session;

    // The steps show the screens of `size` of 16 windows in turn.
    explicit Guide(QSize size)
    {
        session.id = QUuid::createUuid();
        session.name = QStringLiteral("Benchmark guide");
        session.createdAt = QDateTime::currentDateTimeUtc();
        session.updatedAt = session.createdAt;
        for (int i = 0; i < stepCount; ++i) {
            session.steps.push_back(CaptureStep{.id = QUuid::createUuid(), .kind = ActionKind::click,
                                                .capturedAt = session.createdAt,
                                                .scaleFactor = 2, .actionPoint = QPointF(700 + i, 500),
                                                .title = QStringLiteral("Click Save %1").arg(i + 1),
                                                .caption = QStringLiteral("Saves the document.")});
        }
        store.create(session);
        std::vector<QByteArray> screens;
        for (int n = 0; n < 16; ++n)
            screens.push_back(bench::screenshotPNG(n, size));
        for (int i = 0; i < stepCount; ++i) {
            session.steps[std::size_t(i)].screenshotFile =
                store.writeScreenshot(screens[std::size_t(i) % screens.size()], session.id, i + 1);
        }
        store.save(session);
    }
};

// The gaps the sheet saw during one export.
struct Gaps {
    double longest = 0;
    double beforeFirst = 0;
    int updates = 0;
    bool succeeded = false;
};

// The editor's window on the guide, with its export flow, as the program makes them.
struct ExportingEditor {
    const Guide& guide;
    QTemporaryDir preferences;
    QTemporaryDir output;
    PreferenceStore defaults{QString::fromLatin1(PreferenceStore::applicationDomain), preferences.path()};
    AppSettings settings{defaults};
    EditorWindowController controller{guide.session, guide.store, [](const QUuid&) {}};
    ExportFlow flow{controller, settings, services(output.path())};

    explicit ExportingEditor(const Guide& exported) : guide(exported) { controller.show(); }

    static ExportFlow::Services services(const QString& temporaryFolder)
    {
        ExportFlow::Services services;
        services.temporaryFolder = temporaryFolder;
        return services;
    }

    // One export, until the sheet says how it ended.
    Gaps exportOnce(ExportFormat format = ExportFormat::pdf)
    {
        const QString destination = output.filePath(QStringLiteral("guide.") + *fileExtension(format));
        Gaps gaps;
        // The choices a fresh program's export sheet starts with.
        const ExportPlan::Options options =
            ExportChoices::fromSettings(settings).exportOptions(settings.brandKit(), std::nullopt);
        flow.beginFileExport(FileExportJob{guide.session, guide.store, format, destination, options});
        FileExportProgressState* progress = flow.fileExportState();
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        const auto seen = [&] {
            gaps.longest = std::max(gaps.longest, double(clock.elapsed() - last));
            last = clock.elapsed();
        };
        QEventLoop loop;
        QObject::connect(progress, &FileExportProgressState::progressChanged, &loop, [&] {
            if (gaps.updates++ == 0)
                gaps.beforeFirst = double(clock.elapsed());
            seen();
        });
        QObject::connect(progress, &FileExportProgressState::phaseChanged, &loop, [&] {
            seen();
            loop.quit();
        });
        loop.exec();
        gaps.succeeded = progress->phase().kind == FileExportProgressState::Phase::Kind::succeeded;
        flow.dismissFileExportProgress();
        return gaps;
    }
};

void BM_ProgressOfA100StepPdfExport(benchmark::State& state)
{
    static Guide guide(QSize(2880, 1800));
    ExportingEditor editor(guide);
    // The first PDF of a process also loads the document fonts before its first page.
    const Gaps first = editor.exportOnce();
    double longest = 0;
    int updates = 0;
    for (auto _ : state) {
        const Gaps gaps = editor.exportOnce();
        if (!gaps.succeeded)
            state.SkipWithError("the export failed");
        longest = std::max(longest, gaps.longest);
        updates += gaps.updates;
    }
    state.counters["longest_gap_ms"] = longest;
    state.counters["updates_per_export"] = double(updates) / double(state.iterations());
    state.counters["first_export_longest_gap_ms"] = first.longest;
    state.counters["first_export_before_first_ms"] = first.beforeFirst;
}
BENCHMARK(BM_ProgressOfA100StepPdfExport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Argument: the format. Each iteration is one export, from the start until the sheet says it is
// done; the first, which loads the fonts, is left out.
void BM_ExportOfA100StepGuide(benchmark::State& state)
{
    static Guide guide(QSize(1920, 1080));
    const auto format = ExportFormat(state.range(0));
    state.SetLabel(displayName(format).toStdString());
    ExportingEditor editor(guide);
    editor.exportOnce(format);
    double processor = 0;
    for (auto _ : state) {
        const double before = bench::processMilliseconds();
        if (!editor.exportOnce(format).succeeded)
            state.SkipWithError("the export failed");
        processor += bench::processMilliseconds() - before;
    }
    state.counters["cpu_ms"] = processor / double(state.iterations());
}
BENCHMARK(BM_ExportOfA100StepGuide)
    ->Arg(int(ExportFormat::pdf))
    ->Arg(int(ExportFormat::html))
    ->Arg(int(ExportFormat::markdown))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

QV_BENCHMARK_MAIN_WITH(QApplication)
