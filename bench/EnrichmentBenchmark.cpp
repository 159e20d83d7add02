// The work after a capture: a finished 5-minute capture of 150 steps, each with its 1920 x 1080
// screenshot of a real screen and the movie the recorder wrote beside them, enriched as the program
// does it once the capture ends (redaction proposals from text recognition, evidence frames from
// the movie). Measured: the time until the enriched guide is handed back, the processor time of the whole process for it
// (all threads) and per step, the memory it took at its peak and what stays held afterwards, and how
// late the GUI thread answered a 20 ms timer meanwhile (what the editor's windows and the
// accessibility bus wait for) and when its latest answer came, beside when the text recognition
// stage ended and the processor time spent until then. The process is set up as the program's. The
// movie is made once and kept in the temporary folder. Argument: the program captured, 0 a
// widget-rich one, 1 a text-heavy web page; in either, a window scrolls, opens dialogs and is
// typed into, and another window follows every 12 steps (bench::sessionScene).
#include "CaptureCoordinator.h"
#include "EventLoopWaits.h"
#include "BenchmarkMain.h"
#include "IntelligenceDiagnostics.h"
#include "PermissionsService.h"
#include "ProcessStatus.h"
#include "TypicalSession.h"
#include "WindowThreadLateness.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <malloc.h>
#include <optional>

namespace qv {
namespace {

using bench::statusMegabytes;

constexpr int steps = 150;
constexpr int movieSeconds = 300;
const QString self = QStringLiteral("self");

// What the heap holds in use, in megabytes: in its arenas and in blocks mapped on their own.
double heapInUseMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024 * 1024);
}

void BM_EnrichmentAfterA150StepCapture(benchmark::State& state)
{
    QTemporaryDir folder;
    const SessionStore store(folder.path());
    const CaptureSession session = bench::storeRecordedSession(
        store, steps, movieSeconds, state.range(0) == 1 ? bench::ScreenKind::webPage : bench::ScreenKind::widgets);

    PermissionsService permissions;
    CaptureCoordinator coordinator(store, permissions, QStringLiteral("quillora"), {}, [] { return std::nullopt; },
                                   [] { return true; });
    for (auto _ : state) {
        const double residentBefore = statusMegabytes(self, "VmRSS");
        const double cpuBefore = bench::processMilliseconds();
        QElapsedTimer clock;
        // The redaction stage ends with its line in the activity log.
        std::optional<double> recognitionEnd; // seconds from the start
        std::optional<double> recognitionCpu; // milliseconds
        const QMetaObject::Connection logged = QObject::connect(
            &IntelligenceDiagnostics::shared(), &IntelligenceDiagnostics::entriesChanged, [&] {
                const auto& entries = IntelligenceDiagnostics::shared().entries();
                if (!recognitionEnd && !entries.empty() && entries.back().operation == QStringLiteral("redaction")) {
                    recognitionEnd = double(clock.nsecsElapsed()) / 1e9;
                    recognitionCpu = bench::processMilliseconds() - cpuBefore;
                }
            });
        clock.start();
        bench::WindowThreadLateness lateness;
        QFuture<CaptureSession> enrichment = coordinator.enrichFinalizedSession(session);
        bench::runEventLoopUntil([&] { return enrichment.isFinished(); }, 3'600'000);
        lateness.stop();
        QObject::disconnect(logged);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        const double cpu = bench::processMilliseconds() - cpuBefore;
        const double peak = statusMegabytes(self, "VmHWM");
        // What stays held a few seconds later, as the editor goes on.
        bench::runEventLoopFor(3000);
        state.counters["cpu_s"] = cpu / 1e3;
        state.counters["cpu_s_per_step"] = cpu / 1e3 / steps;
        state.counters["rss_before_MB"] = residentBefore;
        state.counters["rss_peak_MB"] = peak;
        state.counters["rss_after_MB"] = statusMegabytes(self, "VmRSS");
        state.counters["rss_anon_after_MB"] = statusMegabytes(self, "RssAnon");
        state.counters["heap_in_use_after_MB"] = heapInUseMegabytes();
        state.counters["gui_late_p99_ms"] = lateness.percentile(99);
        state.counters["gui_late_max_ms"] = lateness.worst();
        state.counters["gui_late_max_at_s"] = lateness.worstAt();
        state.counters["recognition_end_s"] = recognitionEnd.value_or(0);
        state.counters["recognition_cpu_s_per_step"] = recognitionCpu.value_or(0) / 1e3 / steps;
    }
}
BENCHMARK(BM_EnrichmentAfterA150StepCapture)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

} // namespace
} // namespace qv

QV_GUI_BENCHMARK_MAIN()
