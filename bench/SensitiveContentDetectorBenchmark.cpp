// Finding sensitive text in a full-HD screenshot with the on-device text recognition, and preparing a
// redacted copy for the cloud model.
#include "BenchmarkMain.h"
#include "ImagePNG.h"
#include "SensitiveContentDetector.h"
#include "VisualPrivacySanitizer.h"
#include "linux/TesseractTextRecognizer.h"

#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// A settings window: a dark title bar, a sidebar, labelled fields (an address, a key, a password)
// and `rows` lines of ordinary text.
QByteArray screenshotPng(int width, int height, int rows)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(246, 246, 246));
    QPainter painter(&image);
    painter.fillRect(0, 0, width, 48, QColor(40, 44, 52));
    painter.fillRect(0, 48, 260, height - 48, QColor(232, 232, 236));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(16, 30, QStringLiteral("Settings — Account"));
    painter.setPen(QColor(30, 30, 30));
    const QStringList sidebar{"General", "Account", "Privacy", "Network", "Appearance", "Advanced"};
    for (qsizetype i = 0; i < sidebar.size(); ++i)
        painter.drawText(20, int(90 + 32 * i), sidebar[i]);
    painter.drawText(300, 100, QStringLiteral("Signed in as jane.doe@example.com"));
    painter.drawText(300, 140, QStringLiteral("API key   sk-Q7fT2mXw9LpA3nR8vK1z"));
    painter.drawText(300, 180, QStringLiteral("password: Tr0ub4dor3x"));
    painter.drawText(300, 220, QStringLiteral("Card on file 4111 1111 1111 1111"));
    for (int i = 0; i < rows; ++i) {
        const int y = 270 + (i % 26) * 30;
        const int x = 300 + (i / 26) * 540;
        painter.drawText(x, y, QStringLiteral("Row %1 · Lorem ipsum dolor sit amet, consectetur elit").arg(i));
    }
    painter.end();
    return *qv::imagePNG(image);
}

void detect(benchmark::State& state)
{
    const QByteArray png = screenshotPng(1920, 1080, int(state.range(0)));
    const qv::SensitiveContentDetector detector;
    detector.detect(png, {}).result(); // loads the language data once
    std::size_t regions = 0;
    for (auto _ : state)
        regions = detector.detect(png, {}).result().size();
    state.counters["regions"] = double(regions);
}
// A window with a few fields and 20 lines of text, and one filled with 78 lines.
// CPU time is the process's, since the recognition runs on its own thread.
BENCHMARK(detect)
    ->Arg(20)
    ->Arg(78)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The text recognition itself reading a full-HD screen full of text, as it reads a step's picture
// the first time (nothing is remembered): two columns of lines at the size of controls' text (14
// pixels) or of headings (34 pixels, which are read again at their own size).
void recognize(benchmark::State& state)
{
    const int size = int(state.range(0));
    QImage page(1920, 1080, QImage::Format_Grayscale8);
    page.fill(246);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(size);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    const int lineHeight = size * 8 / 5;
    int lines = 0;
    for (int column = 0; column < 2; ++column) {
        for (int y = 40 + size; y < 1060; y += lineHeight, ++lines)
            painter.drawText(40 + 940 * column, y, QStringLiteral("%1 key ghp_Q7fT2mXw9LpA3nR8 lorem ipsum").arg(lines));
    }
    painter.end();
    const qv::TesseractTextRecognizer engine;
    std::size_t read = engine.recognize(page).size(); // loads the language data once
    for (auto _ : state)
        read = engine.recognize(page).size();
    state.counters["lines"] = double(lines);
    state.counters["read"] = double(read);
}
BENCHMARK(recognize)
    ->Arg(14)
    ->Arg(34)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void sanitizeForCloud(benchmark::State& state)
{
    const qv::CloudVisualAsset asset{screenshotPng(2880, 1800, 20)};
    const std::vector<QRectF> regions{QRectF(280, 80, 420, 30), QRectF(280, 120, 500, 30), QRectF(280, 160, 300, 30),
                                      QRectF(1000, 900, 900, 500)};
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::VisualPrivacySanitizer::sanitize(asset, regions, 1280));
}
BENCHMARK(sanitizeForCloud)->Unit(benchmark::kMillisecond);

} // namespace

QV_GUI_BENCHMARK_MAIN()
