// Composing and loading a step's picture at the export sizes.
#include "BenchmarkMain.h"
#include "ImageDecoding.h"
#include "ImagePNG.h"
#include "StepRenderer.h"

#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Screen-like content: flat areas, edges and some text.
QImage screenshot(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(246, 246, 246));
    QPainter painter(&image);
    for (int y = 0; y < height; y += 40) {
        painter.fillRect(0, y, width, 20, QColor(225, 230, 240));
        painter.drawText(20, y + 15, QStringLiteral("File  Edit  View  Window  Help  保存  設定"));
    }
    return image;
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
