// Screen recording at 1920x1080 and 30 frames a second while the screen keeps changing: does the
// recorder keep up in real time, how many cores does it use and does its memory stay flat?
//   ScreenRecordingBenchmark [<seconds>]   (default 300; needs an X display, for example inside
//                                            scripts/headless-desktop.sh)
// Prints one line every 30 seconds (CPU share, resident memory, movie size) and a summary with the
// frames written against the frames real time asks for.
#include "ScreenVideoRecorder.h"
#include "linux/MovieFrameReader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Redraws a part of the screen 30 times a second: a moving band of rectangles, like scrolling text.
void animate(const std::atomic<bool>& running)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    const uint32_t on = 1;
    xcb_create_gc(connection, gc, screen->root, XCB_GC_SUBWINDOW_MODE, &on);
    std::mt19937 random(11);
    auto next = Clock::now();
    for (int frame = 0; running; ++frame) {
        for (int i = 0; i < 300; ++i) {
            const uint32_t colour = random() & 0xFFFFFF;
            xcb_change_gc(connection, gc, XCB_GC_FOREGROUND, &colour);
            const xcb_rectangle_t rect{int16_t(random() % 1920), int16_t((frame * 7 + random() % 400) % 1080),
                                       uint16_t(8 + random() % 100), uint16_t(6 + random() % 20)};
            xcb_poly_fill_rectangle(connection, screen->root, gc, 1, &rect);
        }
        xcb_flush(connection);
        next += std::chrono::milliseconds(33);
        std::this_thread::sleep_until(next);
    }
    xcb_disconnect(connection);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 300;
    QTemporaryDir folder;
    const QString path = folder.filePath("recording.mov");
    std::atomic<bool> running = true;
    std::thread animation(animate, std::cref(running));

    qv::ScreenVideoRecorder recorder(path);
    try {
        recorder.start(qv::CaptureTarget::fullScreen, std::nullopt, std::nullopt);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "recording could not start: %s\n", error.what());
        running = false;
        animation.join();
        return 1;
    }
    const auto started = Clock::now();
    const double cpuAtStart = cpuSeconds();
    double firstResident = 0;
    double peakResident = 0;
    for (int sample = 1;; ++sample) {
        std::this_thread::sleep_until(started + std::chrono::seconds(10 * sample));
        const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
        const double resident = residentMegabytes();
        if (sample == 1)
            firstResident = resident;
        peakResident = std::max(peakResident, resident);
        if (sample % 3 == 0 || elapsed >= seconds)
            std::printf("%6.0f s  cores %.2f  resident %.0f MB  movie %.1f MB\n", elapsed,
                        (cpuSeconds() - cpuAtStart) / elapsed, resident, QFileInfo(path).size() / 1048576.0);
        std::fflush(stdout);
        if (elapsed >= seconds)
            break;
    }
    const double cpu = cpuSeconds() - cpuAtStart;
    const auto result = recorder.finish();
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    running = false;
    animation.join();

    // The frames in the movie against the frames real time asks for.
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-count_packets", "-show_entries", "stream=nb_read_packets", "-of",
                            "default=nw=1:nk=1", path});
    probe.waitForFinished(120000);
    const int frames = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toInt();
    const qv::MovieFrameReader reader(path);
    std::printf("recorded %.1f s of %.1f s wall; movie %.1f s, %d frames of %.0f (%.1f%%), %.1f MB; CPU %.1f s = "
                "%.2f cores; resident %.0f MB after 10 s, %.0f MB at most\n",
                result.duration, wall, reader.duration(), frames, result.duration * 30,
                100.0 * frames / (result.duration * 30), QFileInfo(path).size() / 1048576.0, cpu, cpu / wall,
                firstResident, peakResident);
    return 0;
}
