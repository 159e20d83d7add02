// The work after a capture: a finished 5-minute capture of 150 steps, each with a 1920 x 1080
// screenshot full of text and the movie beside them, enriched as the program does it once the
// capture ends (redaction proposals from text recognition, evidence frames from the movie). Measured:
// the time until the enriched guide is handed back, the processor time of the whole process for it
// (all threads) and per step, the memory it took at its peak and what stays held afterwards, and how
// late the GUI thread answered a 20 ms timer meanwhile (what the editor's windows and the
// accessibility bus wait for). The movie is made once with the ffmpeg command and kept in the
// temporary folder.
#include "CaptureCoordinator.h"
#include "EventLoopWaits.h"
#include "GuiBenchmarkMain.h"
#include "PermissionsService.h"
#include "TypicalSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>
#include <unistd.h>

namespace qv {
namespace {

constexpr int steps = 150;
constexpr int movieSeconds = 300;

// A 5-minute 1920 x 1080 movie at 30 frames a second with the recorder's keyframe spacing.
QString movie()
{
    const QString path = QDir::temp().filePath(QStringLiteral("quillora-bench-movie-%1s.mp4").arg(movieSeconds));
    if (QFile::exists(path))
        return path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("testsrc2=size=1920x1080:rate=30"), QStringLiteral("-t"),
                  QString::number(movieSeconds), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                  QStringLiteral("-preset"), QStringLiteral("superfast"), QStringLiteral("-g"), QStringLiteral("60"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-f"), QStringLiteral("mp4"),
                  QStringLiteral("-y"), path + ".part"});
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0 || !QFile::rename(path + ".part", path))
        qFatal("ffmpeg could not make the movie");
    return path;
}

double processMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A memory field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double statusMegabytes(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

void BM_EnrichmentAfterA150StepCapture(benchmark::State& state)
{
    const QString recording = movie();
    QTemporaryDir folder;
    const SessionStore store(folder.path());
    CaptureSession session = bench::typicalSession(steps);
    session.recordingFile = QStringLiteral("recording.mp4");
    session.recordingDuration = movieSeconds;
    for (int i = 0; i < steps; ++i) {
        session.steps[std::size_t(i)].recordingTime = (i + 0.5) * movieSeconds / steps;
        session.steps[std::size_t(i)].visualEvidence.reset();
    }
    store.create(session);
    for (int i = 0; i < steps; ++i) {
        const QByteArray png = bench::screenshotPNG(i);
        QFile file(store.imagesDirectory(session.id) + u'/' + *session.steps[std::size_t(i)].screenshotFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
            qFatal("cannot write the screenshots");
    }
    if (::link(recording.toLocal8Bit().constData(), store.recordingURL(session.id, *session.recordingFile).toLocal8Bit().constData()) != 0
        && !QFile::copy(recording, store.recordingURL(session.id, *session.recordingFile)))
        qFatal("cannot place the movie");

    PermissionsService permissions;
    CaptureCoordinator coordinator(store, permissions, QStringLiteral("quillora"), {}, [] { return std::nullopt; },
                                   [] { return true; });
    for (auto _ : state) {
        const double residentBefore = statusMegabytes("VmRSS");
        const double cpuBefore = processMilliseconds();
        // The GUI thread's lateness: a timer due every 20 ms, and how late each firing came.
        QElapsedTimer sinceTick;
        std::vector<double> lateness;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            lateness.push_back(std::max(0.0, double(sinceTick.nsecsElapsed()) / 1e6 - 20));
            sinceTick.restart();
        });
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        tick.start(20);
        QFuture<CaptureSession> enrichment = coordinator.enrichFinalizedSession(session);
        bench::runEventLoopUntil([&] { return enrichment.isFinished(); }, 3'600'000);
        tick.stop();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        const double cpu = processMilliseconds() - cpuBefore;
        const double peak = statusMegabytes("VmHWM");
        // What stays held a few seconds later, as the editor goes on.
        bench::runEventLoopFor(3000);
        std::sort(lateness.begin(), lateness.end());
        state.counters["cpu_s"] = cpu / 1e3;
        state.counters["cpu_s_per_step"] = cpu / 1e3 / steps;
        state.counters["rss_before_MB"] = residentBefore;
        state.counters["rss_peak_MB"] = peak;
        state.counters["rss_after_MB"] = statusMegabytes("VmRSS");
        state.counters["gui_late_p99_ms"] = lateness.empty() ? 0 : lateness[lateness.size() * 99 / 100];
        state.counters["gui_late_max_ms"] = lateness.empty() ? 0 : lateness.back();
    }
}
BENCHMARK(BM_EnrichmentAfterA150StepCapture)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

} // namespace
} // namespace qv

QV_GUI_BENCHMARK_MAIN()
