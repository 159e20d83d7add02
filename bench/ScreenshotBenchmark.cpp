// One step's screenshot as a capture takes it: grab the whole 1920x1080 display, encode it as PNG
// and write it atomically into the session. Needs an X display (run it inside
// scripts/headless-desktop.sh); the screen shows a busy picture so that the encoder has work.
#include "AtomicFile.h"
#include "ScreenCapturer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <random>

namespace {

using namespace qv;

// Covers the screen with many small coloured rectangles, as busy as an application window.
void paintBusyScreen(xcb_connection_t* connection)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, screen->root, 0, nullptr);
    const uint32_t on = 1;
    xcb_change_gc(connection, gc, XCB_GC_SUBWINDOW_MODE, &on); // draw over every window
    std::mt19937 random(7);
    for (int i = 0; i < 4000; ++i) {
        const uint32_t colour = random() & 0xFFFFFF;
        xcb_change_gc(connection, gc, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t rect{int16_t(random() % 1920), int16_t(random() % 1080), uint16_t(8 + random() % 120),
                                   uint16_t(6 + random() % 30)};
        xcb_poly_fill_rectangle(connection, screen->root, gc, 1, &rect);
    }
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Paints the screen busy; false (and the benchmark skipped) without a display.
bool busyScreen(benchmark::State& state)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool connected = !xcb_connection_has_error(connection);
    if (connected)
        paintBusyScreen(connection);
    else
        state.SkipWithError("no X display: run inside scripts/headless-desktop.sh");
    xcb_disconnect(connection);
    return connected;
}

void BM_ScreenshotGrabEncodeWrite(benchmark::State& state)
{
    if (!busyScreen(state))
        return;
    QTemporaryDir folder;
    ScreenCapturer capturer;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const CapturedFrame frame = capturer.capture({960, 540}, std::nullopt);
        const QByteArray png = ScreenCapturer::pngData(frame.image);
        AtomicFile::write(folder.filePath("step-0001.png"), png);
        bytes = std::size_t(png.size());
    }
    state.counters["png_bytes"] = double(bytes);
}
BENCHMARK(BM_ScreenshotGrabEncodeWrite)->Unit(benchmark::kMillisecond)->MinTime(3);

// The three parts on their own.
void BM_ScreenshotParts(benchmark::State& state)
{
    if (!busyScreen(state))
        return;
    QTemporaryDir folder;
    ScreenCapturer capturer;
    const QImage image = capturer.capture({960, 540}, std::nullopt).image;
    const QByteArray png = ScreenCapturer::pngData(image);
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            benchmark::DoNotOptimize(capturer.capture({960, 540}, std::nullopt));
            break;
        case 1:
            benchmark::DoNotOptimize(ScreenCapturer::pngData(image));
            break;
        default:
            AtomicFile::write(folder.filePath("step-0001.png"), png);
        }
    }
    state.SetLabel(state.range(0) == 0 ? "grab" : state.range(0) == 1 ? "encode" : "atomic write");
}
BENCHMARK(BM_ScreenshotParts)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

BENCHMARK_MAIN();
