// One click during a capture whose guide already has 500 (and 2,000) steps, end to end through the capture
// coordinator: the press is dispatched, its step queued, its picture cut from the live 1920x1080
// screen, encoded as PNG and written, the guide planned and published, and its manifest handed to
// the background writer. Measured from the press until the step is published, with the GUI
// thread's processor time for it and the time until the manifest is on disk beside it. The budget
// (15 ms) leaves the picture's encoding aside, so the same click is measured once more with a
// picture writer that encodes nothing.
#include "CaptureCoordinator.h"
#include "PermissionsService.h"
#include "DocumentPlanner.h"
#include "BenchmarkMain.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>

#include <ctime>
#include <random>

namespace qv {
namespace {

// A busy 1920x1080 screen, as an application window shows it.
QImage busyScreen()
{
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    std::mt19937 random(7);
    for (int i = 0; i < 4000; ++i) {
        painter.fillRect(int(random() % 1920), int(random() % 1080), 8 + int(random() % 120), 6 + int(random() % 30),
                         QColor::fromRgb(random() & 0xFFFFFF));
    }
    painter.setPen(Qt::black);
    for (int line = 0; line < 60; ++line)
        painter.drawText(40, 18 * line + 20, QStringLiteral("Line %1 of a document with ordinary words in it").arg(line));
    return picture;
}

// One display whose live stream has shown the busy screen.
class BenchScreen final : public ScreenSource {
public:
    std::vector<DisplayInfo> displays() const override { return {{1, QRectF(0, 0, 1920, 1080), 1}}; }
    std::optional<quint32> mainDisplayID() const override { return 1; }
    std::optional<QPointF> pointerLocation() const override { return QPointF(10, 10); }
    QImage grab(const QRect& area) override { return m_picture.copy(area); }
    std::unique_ptr<ScreenStream> startStream(const StreamRequest&, FrameHandler onFrame, StreamStopHandler) override
    {
        onFrame(m_picture, {});
        struct Stream final : ScreenStream {
            void stop() override {}
        };
        return std::make_unique<Stream>();
    }

private:
    QImage m_picture = busyScreen();
};

class BenchWindows final : public WindowSystem {
public:
    std::optional<QRectF> frame(quint32) const override { return std::nullopt; }
    std::optional<WindowInfo> frontmostWindow() const override { return std::nullopt; }
    std::vector<WindowInfo> windows() const override { return {}; }
};

// A button under every point; the frontmost window covers most of the screen.
class BenchInspector final : public CaptureInspector {
public:
    std::optional<ActionTarget> target(QPointF point) override { return control(point); }
    ActionTarget focusedTarget() override { return control({500, 500}); }
    std::optional<QRectF> frontmostWindowFrame() override { return QRectF(100, 60, 1600, 960); }
    SecureFieldSearch secureFieldFrames(const QRectF&, SecureFieldWalk) override { return {}; }
    ActionTarget knownTarget(std::optional<QPointF>) override { return {}; }

    static ActionTarget control(QPointF point)
    {
        return {.label = QStringLiteral("Button %1").arg(int(point.x())), .role = QStringLiteral("AXButton"),
                .isEnabled = true, .appName = QStringLiteral("Text Editor"),
                .bundleID = QStringLiteral("org.example.editor"), .windowTitle = QStringLiteral("notes.txt"),
                .elementFrame = QRectF(point.x() - 40, point.y() - 12, 80, 24)};
    }
};

// Writes nothing: the picture's encoding aside.
class NoPictures final : public ScreenshotWriter {
public:
    void write(Request request, QObject*, Done done) override
    {
        done({QStringLiteral("step-%1.png").arg(request.ordinal, 4, 10, QLatin1Char('0')), {}});
    }
};

class SilentInput final : public InputEventSource {
public:
    bool start(Sink) override { return true; }
    void stop() override {}
};

// The processor time the GUI thread has used: on a busy machine the wall-clock time of a step also
// holds the time other programs had the processor.
double guiThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

CaptureSession guideOf(int steps)
{
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-steps * 2);
    CaptureSession session{.id = QUuid::createUuid(), .name = CaptureSession::defaultName(start),
                           .createdAt = start, .updatedAt = start, .sourceLanguage = QStringLiteral("en"),
                           .isFinished = false};
    for (int i = 1; i <= steps; ++i) {
        session.steps.push_back({.id = QUuid::createUuid(), .kind = ActionKind::click,
                                 .target = BenchInspector::control({double(100 + i % 40 * 20), 300}),
                                 .capturedAt = start.addSecs(i * 2), .recordingTime = i * 2.0,
                                 .screenshotFile = QStringLiteral("step-%1.png").arg(i, 4, 10, QLatin1Char('0')),
                                 .displayID = 1, .displayFrame = QRectF(100, 60, 1600, 960),
                                 .actionPoint = QPointF(100 + i % 40 * 20, 300),
                                 .title = QStringLiteral("Click “Button %1”").arg(100 + i % 40 * 20)});
    }
    return DocumentPlanner(1.0).plan(session).session;
}

} // namespace

struct CaptureCoordinatorBenchmark {
    static void appendOneStep(benchmark::State& state, std::shared_ptr<ScreenshotWriter> pictures)
    {
        QTemporaryDir folder;
        const SessionStore store(folder.path());
        BenchScreen screen;
        BenchWindows windows;
        PermissionsService permissions;
        CaptureCoordinator coordinator(
            store, permissions, QStringLiteral("quillora"), {}, [] { return std::nullopt; }, [] { return false; },
            CaptureDevices{.inspector = std::make_shared<BenchInspector>(),
                           .screen = &screen,
                           .windows = &windows,
                           .screenshots = pictures ? std::move(pictures) : ScreenshotWriter::background(store),
                           .makeMonitor = [](EventTapMonitor::Handler handler) {
                               return std::make_unique<EventTapMonitor>(true, std::move(handler),
                                                                        std::make_unique<SilentInput>(),
                                                                        [] { return false; });
                           }});
        const int length = int(state.range(0));
        const CaptureSession guide = guideOf(length);
        store.create(guide);
        coordinator.beginCapture(guide, {}, std::nullopt, nullptr);

        // Sleeps until the next event, as the program's event loop does: the overload with a time
        // limit never waits and would spin beside the thread that encodes the picture.
        const auto runUntil = [](const std::function<bool()>& condition) {
            while (!condition())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        };
        double onDiskMilliseconds = 0;
        double guiMilliseconds = 0;
        int click = 0;
        for (auto _ : state) {
            // Far apart in space, so that no press belongs to the one before.
            const QPointF point(200 + (click++ % 2) * 800, 500);
            QElapsedTimer timer;
            timer.start();
            const double cpuBefore = guiThreadMilliseconds();
            coordinator.handle(InputEvent::MouseDown{point, InputEvent::MouseButton::left, 1, 0});
            runUntil([&] { return coordinator.session()->steps.size() == std::size_t(length) + 1; });
            state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
            guiMilliseconds += guiThreadMilliseconds() - cpuBefore;

            QElapsedTimer disk;
            disk.start();
            coordinator.m_manifests.flush();
            onDiskMilliseconds += double(disk.nsecsElapsed()) / 1e6;

            // Back to the guide's length; the look at the click's outcome lapses with the undo.
            coordinator.undoLastStep();
            runUntil([&] { return coordinator.session()->steps.size() == std::size_t(length); });
        }
        state.counters["manifest_on_disk_ms"] = onDiskMilliseconds / double(state.iterations());
        state.counters["gui_thread_cpu_ms"] = guiMilliseconds / double(state.iterations());
    }
};

namespace {

void BM_AppendStep(benchmark::State& state)
{
    CaptureCoordinatorBenchmark::appendOneStep(state, nullptr);
}
BENCHMARK(BM_AppendStep)->Arg(500)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_AppendStepPictureAside(benchmark::State& state)
{
    CaptureCoordinatorBenchmark::appendOneStep(state, std::make_shared<NoPictures>());
}
BENCHMARK(BM_AppendStepPictureAside)->Arg(500)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace
} // namespace qv

QV_GUI_BENCHMARK_MAIN()
