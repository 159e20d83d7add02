// Exporting a 100-step guide of real screens' 1920 x 1080 screenshots (300-500 KB each, as
// captures store them) as one HTML page and as a PDF, composing pictures on all cores, with the
// processor time of all the process's threads per export; the HTML page of the same guide taken on
// a 2880 x 1800 display; and a PDF of a guide whose texts are one very long word.
#include "BenchmarkMain.h"
#include "ExportPlan.h"
#include "HTMLExporter.h"
#include "PDFExporter.h"
#include "ProcessStatus.h"
#include "SessionStore.h"
#include "TypicalSession.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int stepCount = 100;

struct Library {
    QTemporaryDir folder;
    qv::SessionStore store{folder.path()};
    qv::CaptureSession session;

    explicit Library(QSize screen = QSize(1920, 1080))
    {
        session.id = QUuid::createUuid();
        session.name = QStringLiteral("Benchmark guide");
        session.createdAt = QDateTime::currentDateTimeUtc();
        QDir().mkpath(store.imagesDirectory(session.id));
        for (int i = 0; i < stepCount; ++i) {
            qv::CaptureStep step{.id = QUuid::createUuid(), .kind = qv::ActionKind::click,
                                 .actionPoint = QPointF(700 + i, 500),
                                 .title = QStringLiteral("Click Save %1").arg(i + 1),
                                 .caption = QStringLiteral("Saves the document.")};
            step.annotations = {
                {.kind = qv::AnnotationKind::arrow, .start = QPointF(300, 300), .end = QPointF(1200, 900)},
                {.kind = qv::AnnotationKind::text, .start = QPointF(200, 1000), .end = QPointF(1400, 1200),
                 .text = QStringLiteral("Choose Save to keep the document")},
            };
            step.screenshotFile = store.writeScreenshot(qv::bench::screenshotPNG(i, screen), session.id, i + 1);
            session.steps.push_back(step);
        }
    }
};

void exportHTML(benchmark::State& state, const Library& library)
{
    QTemporaryDir output;
    const qv::ExportPlan::Options options{.quality = state.range(0) == 1600 ? qv::ImageQuality::high
                                                                             : qv::ImageQuality::standard};
    const qv::HTMLExporter exporter(library.session, library.store, options);
    const double before = qv::bench::processMilliseconds();
    for (auto _ : state)
        benchmark::DoNotOptimize(exporter.write(output.filePath(QStringLiteral("guide.html"))));
    state.counters["cpu_s"] = (qv::bench::processMilliseconds() - before) / 1e3 / double(state.iterations());
}

void htmlExport(benchmark::State& state)
{
    static Library library;
    exportHTML(state, library);
}
BENCHMARK(htmlExport)->Arg(900)->Arg(1600)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void htmlExportOfLargeScreens(benchmark::State& state)
{
    static Library library(QSize(2880, 1800));
    exportHTML(state, library);
}
BENCHMARK(htmlExportOfLargeScreens)->Arg(900)->Arg(1600)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Arguments: the picture size (900 or 1600) and the density (0: one step a page, 1: compact).
void pdfExport(benchmark::State& state)
{
    static Library library;
    QTemporaryDir output;
    const qv::ExportPlan::Options options{
        .layout = {.paper = qv::PaperSize::a4,
                   .includesCover = true,
                   .density = state.range(1) == 1 ? qv::PageDensity::compact : qv::PageDensity::onePerPage},
        .quality = state.range(0) == 1600 ? qv::ImageQuality::high : qv::ImageQuality::standard};
    const qv::PDFExporter exporter(library.session, library.store, options);
    const double before = qv::bench::processMilliseconds();
    for (auto _ : state)
        benchmark::DoNotOptimize(exporter.write(output.filePath(QStringLiteral("guide.pdf"))));
    state.counters["cpu_s"] = (qv::bench::processMilliseconds() - before) / 1e3 / double(state.iterations());
}
BENCHMARK(pdfExport)
    ->ArgsProduct({{900, 1600}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Argument: the length of one word that is the guide's name (in every page's footer) and its first
// step's title and caption, in a guide of text-only steps: the text layout's time on hostile texts.
void pdfExportOfLongWords(benchmark::State& state)
{
    static Library library;
    qv::CaptureSession session = library.session;
    const QString word(state.range(0), u'x');
    session.name = word;
    for (qv::CaptureStep& step : session.steps)
        step.screenshotFile.reset();
    session.steps.front().title = word;
    session.steps.front().caption = word;
    QTemporaryDir output;
    const qv::PDFExporter exporter(session, library.store, {});
    for (auto _ : state)
        benchmark::DoNotOptimize(exporter.write(output.filePath(QStringLiteral("guide.pdf"))));
}
BENCHMARK(pdfExportOfLongWords)->Arg(200'000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

QV_GUI_BENCHMARK_MAIN()
