// From a click to the described element: a real press on a button of the fixture application (XTEST)
// until the listener has delivered it and the inspector has described the button, and the
// inspection alone. Needs a desktop with the accessibility bus; run it inside one:
//   scripts/headless-desktop.sh build/release/bin/ClickToElementBenchmark
#include "AXInspector.h"
#include "EventTapMonitor.h"
#include "linux/AtspiAccessibilityService.h"
#include "linux/X11WindowSystem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

// Runs the event loop until the condition holds; false after the deadline.
template <class Condition>
bool spinUntil(Condition condition, int milliseconds = 10000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

struct Fixture {
    QProcess process;
    QPointF button;
};

std::unique_ptr<Fixture> startFixture()
{
    auto fixture = std::make_unique<Fixture>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    fixture->process.setProcessEnvironment(environment);
    fixture->process.start(QCoreApplication::applicationDirPath() + "/quillora-capture-fixture");
    const auto readLine = [&](const QByteArray& prefix) -> std::optional<QByteArray> {
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            while (fixture->process.canReadLine()) {
                const QByteArray line = fixture->process.readLine().trimmed();
                if (line.startsWith(prefix))
                    return line;
            }
            fixture->process.waitForReadyRead(50);
        }
        return std::nullopt;
    };
    if (!fixture->process.waitForStarted() || !readLine("ready"))
        return nullptr;
    const qint64 pid = fixture->process.processId();
    const auto accessibility = qv::AccessibilityService::system();
    if (!spinUntil([&] {
            const auto application = accessibility->applicationElement(pid);
            return application && application->element(qv::AXAttribute::mainWindow);
        }, 30000))
        return nullptr;
    fixture->process.write("where saveButton\n");
    const auto rect = readLine("rect saveButton");
    if (!rect)
        return nullptr;
    const QList<QByteArray> fields = rect->split(' ');
    fixture->button = QPointF(fields[2].toInt() + fields[4].toInt() / 2, fields[3].toInt() + fields[5].toInt() / 2);
    return fixture;
}

Fixture* fixture = nullptr;

void clickToDescribedElement(benchmark::State& state)
{
    Display* display = XOpenDisplay(nullptr);
    std::optional<qv::InputEvent::MouseDown> pressed;
    qv::EventTapMonitor monitor(false, [&](const qv::InputEvent& event) {
        if (const auto* down = event.as<qv::InputEvent::MouseDown>())
            pressed = *down;
    });
    if (!monitor.start()) {
        state.SkipWithError("the input listener could not start");
        return;
    }
    const qv::AXInspector inspector;
    XTestFakeMotionEvent(display, -1, int(fixture->button.x()), int(fixture->button.y()), CurrentTime);
    XFlush(display);
    for (auto _ : state) {
        pressed.reset();
        const auto start = Clock::now();
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XFlush(display);
        const bool arrived = spinUntil([&] { return pressed.has_value(); });
        const qv::ActionTarget target = arrived ? inspector.target(pressed->point) : qv::ActionTarget{};
        const auto end = Clock::now();
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        if (!arrived || target.label != QStringLiteral("Save Report")) {
            state.SkipWithError(arrived ? "the button was not described" : "the press never arrived");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        QThread::msleep(200);
        QCoreApplication::processEvents();
    }
    XCloseDisplay(display);
}

void inspectionAlone(benchmark::State& state)
{
    const qv::AXInspector inspector;
    for (auto _ : state)
        benchmark::DoNotOptimize(inspector.target(fixture->button));
}

// One press per repetition, so that the aggregates include the median.
BENCHMARK(clickToDescribedElement)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(60)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(inspectionAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!qv::X11WindowSystem::shared().isAvailable() || !qv::AtspiAccessibilityService::connectBus()) {
        std::fprintf(stderr, "needs an X display with the accessibility bus: run it inside scripts/headless-desktop.sh\n");
        return 2;
    }
    const auto started = startFixture();
    if (!started) {
        std::fprintf(stderr, "the fixture application did not start\n");
        return 2;
    }
    fixture = started.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    started->process.terminate();
    started->process.waitForFinished();
    return 0;
}
