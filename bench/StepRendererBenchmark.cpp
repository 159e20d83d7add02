// Composing and loading a step's picture at the export sizes, on a real screen's picture (a text-heavy
// page in a browser over a photo).
#include "BenchmarkMain.h"
#include "ImageDecoding.h"
#include "ImagePNG.h"
#include "RealScreens.h"
#include "StepRenderer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QImage screenshot(int width, int height)
{
    return qv::bench::realScreen({}, QSize(width, height));
}

qv::CaptureStep markedStep()
{
    qv::CaptureStep step{.kind = qv::ActionKind::drag, .scaleFactor = 2, .actionPoint = QPointF(400, 300),
                         .dragEndPoint = QPointF(900, 500)};
    step.annotations = {
        {.kind = qv::AnnotationKind::arrow, .start = QPointF(300, 300), .end = QPointF(1200, 900)},
        {.kind = qv::AnnotationKind::text, .start = QPointF(200, 1000), .end = QPointF(1400, 1200),
         .text = QStringLiteral("Choose Save to keep the document 保存")},
        {.kind = qv::AnnotationKind::redaction, .start = QPointF(1600, 200), .end = QPointF(2400, 500)},
        {.kind = qv::AnnotationKind::highlight, .start = QPointF(100, 1300), .end = QPointF(2000, 1400)},
        {.kind = qv::AnnotationKind::badge, .start = QPointF(2500, 1500), .end = QPointF(2500, 1500)},
    };
    return step;
}

void composeAtExportSize(benchmark::State& state)
{
    const QImage loaded = screenshot(1600, 1000);
    const qv::CaptureStep step = markedStep();
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::StepRenderer::render(step, loaded, QSizeF(2880, 1800)));
}
BENCHMARK(composeAtExportSize)->Unit(benchmark::kMillisecond);

void loadComposeEncode(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shot.png"));
    screenshot(2880, 1800).save(path);
    const qv::CaptureStep step = markedStep();
    for (auto _ : state) {
        const QSize size = *qv::ImageDecoding::imagePixelSize(path);
        const QImage image = *qv::ImageDecoding::loadImage(path, double(state.range(0)));
        benchmark::DoNotOptimize(qv::imagePNG(qv::StepRenderer::render(step, image, size).image));
    }
}
BENCHMARK(loadComposeEncode)->Arg(900)->Arg(1600)->Unit(benchmark::kMillisecond);

void loadOnly(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shot.png"));
    screenshot(2880, 1800).save(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::ImageDecoding::loadImage(path, double(state.range(0))));
}
BENCHMARK(loadOnly)->Arg(900)->Arg(1600)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace

QV_GUI_BENCHMARK_MAIN()
