// Screen recording at 1920x1080 and 30 frames a second while the screen keeps changing, next to
// ffmpeg's x11grab recording the same scene at the recorder's x264 settings (superfast, zerolatency,
// High profile, no B-frames, four threads, the same bit rate, fragments of 0.3 s), one after the other
// in the same run: CPU seconds per second of movie and per frame, resident memory (steady and peak)
// and the frames written against the frames real time asks for, and the recorder's ratios to ffmpeg.
// Both movies hold only pictures taken of the screen, each at the time it was taken: left to itself
// ffmpeg fills a movie of this format to a steady 30 frames a second with copies of the last
// picture wherever grabbing fell behind, which on a busy machine are most of its frames.
//   ScreenRecordingBenchmark [<seconds>] [--recorder-only]
// Each recording lasts 60 s by default; --recorder-only leaves ffmpeg out (for long runs that watch
// the memory stay flat). Needs an X display, for example inside scripts/headless-desktop.sh. The
// scene is drawn by a child process, so that only the recorder's work counts as this process's CPU.
#include "RecordingSource.h"
#include "ScreenVideoRecorder.h"
#include "shell/ProcessSetup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr QSize screenSize(1920, 1080);

double seconds(const timeval& time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A field of /proc/<pid>/status in megabytes ("VmRSS", "VmHWM"); 0 when the process is gone.
double statusMegabytes(const std::string& pid, const std::string& field)
{
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::atof(line.c_str() + field.size() + 1) / 1024.0;
    }
    return 0;
}

// Redraws a part of the screen 30 times a second: a moving band of rectangles, like scrolling text.
int animate()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    const uint32_t on = 1;
    xcb_create_gc(connection, gc, screen->root, XCB_GC_SUBWINDOW_MODE, &on);
    std::mt19937 random(11);
    auto next = Clock::now();
    for (int frame = 0; !xcb_connection_has_error(connection); ++frame) {
        for (int i = 0; i < 300; ++i) {
            const uint32_t colour = random() & 0xFFFFFF;
            xcb_change_gc(connection, gc, XCB_GC_FOREGROUND, &colour);
            const xcb_rectangle_t rect{int16_t(random() % screenSize.width()),
                                       int16_t((frame * 7 + random() % 400) % screenSize.height()),
                                       uint16_t(8 + random() % 100), uint16_t(6 + random() % 20)};
            xcb_poly_fill_rectangle(connection, screen->root, gc, 1, &rect);
        }
        xcb_flush(connection);
        next += std::chrono::milliseconds(33);
        std::this_thread::sleep_until(next);
    }
    return 0;
}

// What one recording cost.
struct Run {
    double cpu = 0;          // CPU seconds
    double movieSeconds = 0; // length of the movie
    int frames = 0;          // frames in the movie
    int backToBack = 0;      // of them, taken less than 10 ms after the one before
    int firstSecond = 0;     // of them, in the movie's first second (30 when none is missing there)
    double steady = 0;       // mean resident megabytes from 10 s on
    double firstSample = 0;  // resident megabytes after 10 s
    double lastSample = 0;   // resident megabytes at the end
    double peak = 0;         // highest resident megabytes
    double load = 0;         // the machine's one-minute load average at the end

    double cpuPerSecond() const { return movieSeconds > 0 ? cpu / movieSeconds : 0; }
    double cpuPerFrame() const { return frames > 0 ? cpu / frames : 0; }
};

double loadAverage()
{
    double load = 0;
    getloadavg(&load, 1);
    return load;
}

// Samples the resident memory of `pid` every second until `done` says so; prints a line a minute.
void watchMemory(const std::string& pid, const std::function<bool()>& done, Run& run, const char* name)
{
    const auto started = Clock::now();
    double sum = 0;
    int samples = 0;
    for (int second = 1; !done(); ++second) {
        std::this_thread::sleep_until(started + std::chrono::seconds(second));
        const double resident = statusMegabytes(pid, "VmRSS");
        if (resident <= 0)
            break;
        run.peak = std::max(run.peak, statusMegabytes(pid, "VmHWM"));
        if (second >= 10) {
            if (samples == 0)
                run.firstSample = resident;
            run.lastSample = resident;
            sum += resident;
            ++samples;
        }
        if (second % 60 == 0) {
            std::printf("  %-8s %5d s  resident %.0f MB\n", name, second, resident);
            std::fflush(stdout);
        }
    }
    run.steady = samples > 0 ? sum / samples : 0;
}

// The frames of a movie, the length of it and the frames taken back to back, as ffprobe reads them.
void probe(const QString& path, Run& run)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time:format=duration",
                            "-of", "csv=p=0", path});
    probe.waitForFinished(300000);
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return;
    // The format's line comes last.
    run.movieSeconds = lines.last().trimmed().toDouble();
    std::vector<double> times;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        times.push_back(lines[i].trimmed().toDouble());
    std::sort(times.begin(), times.end());
    run.frames = int(times.size());
    // Where frames go missing: a slow start shows here.
    run.firstSecond = int(std::count_if(times.begin(), times.end(), [](double time) { return time < 1.0; }));
    // A grab that catches up with a missed tick at once shows next to nothing new.
    for (std::size_t i = 1; i < times.size(); ++i) {
        if (times[i] - times[i - 1] < 0.010)
            ++run.backToBack;
    }
}

std::optional<Run> recordWithFFmpeg(const QString& path, double duration, std::int64_t bitRate)
{
    const QString display = qEnvironmentVariable("DISPLAY");
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    const QStringList arguments = {
        "-nostdin", "-loglevel", "error",
        // The screen, as the recorder grabs it.
        "-f", "x11grab", "-framerate", "30", "-video_size",
        QStringLiteral("%1x%2").arg(screenSize.width()).arg(screenSize.height()), "-draw_mouse", "1", "-i",
        display + "+0,0", "-t", QString::number(duration),
        // The recorder's encoder settings.
        "-c:v", "libx264", "-preset", "superfast", "-tune", "zerolatency", "-profile:v", "high", "-bf", "0", "-g",
        "60", "-threads", "4", "-b:v", QString::number(bitRate), "-pix_fmt", "yuv420p",
        // The pictures grabbed, at the times they were grabbed, as the recorder writes them.
        "-fps_mode", "passthrough",
        // Fragments of 0.3 s pushed to the file at once.
        "-movflags", "+frag_keyframe+empty_moov+default_base_moof", "-frag_duration", "300000", "-flush_packets", "1",
        path};
    ffmpeg.start("ffmpeg", arguments);
    if (!ffmpeg.waitForStarted(10000))
        return std::nullopt;
    Run run;
    watchMemory(std::to_string(ffmpeg.processId()), [&] { return ffmpeg.state() == QProcess::NotRunning; }, run,
                "ffmpeg");
    ffmpeg.waitForFinished(int(duration * 1000) + 60000);
    run.cpu = cpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    run.peak = std::max(run.peak, double(children.ru_maxrss) / 1024.0);
    run.load = loadAverage();
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return std::nullopt;
    probe(path, run);
    return run;
}

std::optional<Run> recordWithRecorder(const QString& path, double duration)
{
    // The highest resident memory from here on.
    std::ofstream("/proc/self/clear_refs") << "5";
    qv::ScreenVideoRecorder recorder(path);
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    try {
        recorder.start(qv::CaptureTarget::fullScreen, std::nullopt, std::nullopt);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "recording could not start: %s\n", error.what());
        return std::nullopt;
    }
    const auto started = Clock::now();
    Run run;
    watchMemory("self", [&] { return Clock::now() - started >= std::chrono::duration<double>(duration); }, run,
                "recorder");
    try {
        recorder.finish();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "recording could not be finished: %s\n", error.what());
        return std::nullopt;
    }
    run.cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    run.peak = std::max(run.peak, statusMegabytes("self", "VmHWM"));
    run.load = loadAverage();
    probe(path, run);
    return run;
}

void print(const char* name, const Run& run)
{
    std::printf("%-9s CPU %6.1f s for %5.1f s of movie = %.3f s a second, %.1f ms a frame; %d frames of %.0f (%.1f%%), "
                "%d in the first second, %d back to back; resident %.0f MB steady (%.0f after 10 s, %.0f at the end), %.0f MB peak; load %.1f\n",
                name, run.cpu, run.movieSeconds, run.cpuPerSecond(), run.cpuPerFrame() * 1000, run.frames,
                run.movieSeconds * 30, run.movieSeconds > 0 ? 100.0 * run.frames / (run.movieSeconds * 30) : 0.0,
                run.firstSecond, run.backToBack, run.steady, run.firstSample, run.lastSample, run.peak, run.load);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--animate")
        return animate();
    qv::ProcessSetup::beforeApplication();
    QCoreApplication application(argc, argv);
    qv::ProcessSetup::withApplication(application);
    double duration = 60;
    bool withFFmpeg = true;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--recorder-only")
            withFFmpeg = false;
        else
            duration = std::atof(argv[i]);
    }
    QTemporaryDir folder;
    QProcess scene;
    scene.setProcessChannelMode(QProcess::ForwardedChannels);
    scene.start(QCoreApplication::applicationFilePath(), {"--animate"});
    if (!scene.waitForStarted(10000)) {
        std::fprintf(stderr, "the scene could not be drawn\n");
        return 1;
    }
    const std::int64_t bitRate = qv::RecordingSizing::bitRate(screenSize);
    std::printf("%.0f s recordings of %dx%d at 30 frames a second, %lld bits a second; load %.1f at the start\n",
                duration, screenSize.width(), screenSize.height(), static_cast<long long>(bitRate), loadAverage());
    std::optional<Run> reference;
    if (withFFmpeg) {
        reference = recordWithFFmpeg(folder.filePath("ffmpeg.mov"), duration, bitRate);
        if (!reference)
            std::fprintf(stderr, "ffmpeg could not record the screen\n");
        else
            print("ffmpeg", *reference);
    }
    const std::optional<Run> recorded = recordWithRecorder(folder.filePath("recording.mov"), duration);
    scene.kill();
    scene.waitForFinished(10000);
    if (!recorded)
        return 1;
    print("recorder", *recorded);
    if (reference && reference->cpuPerFrame() > 0 && reference->steady > 0)
        std::printf("recorder / ffmpeg: CPU a second of movie %.2fx, a frame %.2fx; resident memory %.2fx steady, "
                    "%.2fx peak\n",
                    recorded->cpuPerSecond() / reference->cpuPerSecond(),
                    recorded->cpuPerFrame() / reference->cpuPerFrame(), recorded->steady / reference->steady,
                    recorded->peak / reference->peak);
    return 0;
}
