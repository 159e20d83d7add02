// Finding sensitive text in a capture's screenshots as the program does after it, and preparing a
// redacted copy for the cloud model; and the text recognition itself on a page of one text size.
#include "BenchmarkMain.h"
#include "SensitiveContentDetector.h"
#include "TypicalSession.h"
#include "VisualPrivacySanitizer.h"
#include "linux/TesseractTextRecognizer.h"

#include <QPainter>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Argument: the program on the screen, a text-heavy web page (0) or a widget-rich one (1). The
// screens of two of its windows, 12 steps each (the page scrolled, a dialog, fields typed into), in
// turn, each read where it differs from the screen before, as after a capture.
void detect(benchmark::State& state)
{
    const auto kind = state.range(0) == 0 ? qv::bench::ScreenKind::webPage : qv::bench::ScreenKind::widgets;
    std::vector<QByteArray> screens;
    for (int step = 0; step < 24; ++step)
        screens.push_back(qv::bench::capturedScreen(step, kind).png);
    const qv::SensitiveContentDetector detector;
    detector.detect(screens.back(), {}).result(); // loads the language data once
    std::size_t regions = 0;
    std::size_t step = 0;
    for (auto _ : state)
        regions += detector.detect(screens[step++ % screens.size()], {}).result().size();
    state.counters["regions_per_screen"] = double(regions) / double(state.iterations());
}
// CPU time is the process's, since the recognition runs on its own thread.
BENCHMARK(detect)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(24)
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
    const qv::CloudVisualAsset asset{qv::bench::screenshotPNG(0, QSize(2880, 1800))};
    // Areas of the sizes redactions cover: fields, a key, a paragraph.
    const std::vector<QRectF> regions{QRectF(280, 80, 420, 30), QRectF(280, 120, 500, 30), QRectF(280, 160, 300, 30),
                                      QRectF(1000, 900, 900, 500)};
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::VisualPrivacySanitizer::sanitize(asset, regions, 1280));
}
BENCHMARK(sanitizeForCloud)->Unit(benchmark::kMillisecond);

} // namespace

QV_GUI_BENCHMARK_MAIN()
