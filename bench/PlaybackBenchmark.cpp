// Playing a guide's 1920 x 1080 screen recording in the editor's playback window, from its start
// until 8 s of it have played: how late the window thread answered meanwhile (what the window's
// input and the accessibility bus's questions wait for; the program's goal is an answer within
// 200 ms) and the processor time the whole process spent per second of movie. Run it on the
// headless desktop, as the program runs:
//   scripts/headless-desktop.sh build/release/bin/PlaybackBenchmark
#include "EventLoopWaits.h"
#include "ProcessStatus.h"
#include "SessionStore.h"
#include "TypicalSession.h"
#include "WindowThreadLateness.h"
#include "editorwindow/EditorWindowController.h"
#include "editorwindow/RecordingMoviePlayer.h"
#include "editorwindow/RecordingPlaybackViewController.h"
#include "shell/ProcessSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>


namespace qv {
namespace {

constexpr int movieSeconds = 10;
constexpr double playedSeconds = 8;

void BM_WindowThreadWhileAFullHdMoviePlays(benchmark::State& state)
{
    QTemporaryDir folder;
    const SessionStore store(folder.path());
    const CaptureSession session = bench::storeRecordedSession(store, 3, movieSeconds);
    for (auto _ : state) {
        EditorWindowController controller(session, store, [](const QUuid&) {});
        controller.show();
        bench::runEventLoopFor(500);
        const double cpuBefore = bench::processMilliseconds();
        QElapsedTimer clock;
        clock.start();
        bench::WindowThreadLateness lateness;
        controller.showRecording(0.0);
        RecordingPlaybackViewController* playback = controller.recordingPlayback();
        if (!playback) {
            state.SkipWithError("the playback window did not open");
            return;
        }
        if (!bench::runEventLoopUntil([&] { return playback->player().currentTime() >= playedSeconds; }, 60000)) {
            state.SkipWithError("the movie did not play");
            return;
        }
        lateness.stop();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["cpu_ms_per_movie_s"] = (bench::processMilliseconds() - cpuBefore) / playedSeconds;
        state.counters["late_p50_ms"] = lateness.percentile(50);
        state.counters["late_p99_ms"] = lateness.percentile(99);
        state.counters["late_max_ms"] = lateness.worst();
        state.counters["late_max_at_s"] = lateness.worstAt();
        controller.dismissRecordingWindow();
        bench::runEventLoopFor(200);
    }
}
BENCHMARK(BM_WindowThreadWhileAFullHdMoviePlays)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(3);

} // namespace
} // namespace qv

int main(int argc, char** argv)
{
    qv::ProcessSetup::beforeApplication();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs an X display: run it inside scripts/headless-desktop.sh\n");
        return 1;
    }
    QApplication app(argc, argv);
    qv::ProcessSetup::withApplication(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
