// From a click to the described element: a real press (XTEST) on a control of a Qt application (the
// fixture) and of a GTK 3 application (gtk3-widget-factory, when installed) until the listener has
// delivered it and the control is described (read at the press, or taken from the reading of the
// resting pointer), and the inspection alone. Needs a
// desktop with the accessibility bus; run it inside one:
//   scripts/headless-desktop.sh build/release/bin/ClickToElementBenchmark
#include "AXInspector.h"
#include "ClickTargetReader.h"
#include "EventTapMonitor.h"
#include "SystemScheduler.h"
#include "linux/AtspiAccessibilityService.h"
#include "linux/X11WindowSystem.h"
#include "shell/ProcessSetup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <QStandardPaths>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <atspi/atspi.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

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

// An application under test and the control that is pressed.
struct Target {
    QProcess process;
    QPointF point;
    QString label;

    ~Target()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(5000);
    }
};

std::unique_ptr<Target> startFixture()
{
    auto fixture = std::make_unique<Target>();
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
    fixture->point = QPointF(fields[2].toInt() + fields[4].toInt() / 2, fields[3].toInt() + fields[5].toInt() / 2);
    fixture->label = QStringLiteral("Save Report");
    return fixture;
}

// The centre of the first shown check box of that name in the application, from its accessibility tree.
std::optional<QPointF> checkBoxCentre(qint64 pid, const QByteArray& name)
{
    AtspiAccessible* desktop = atspi_get_desktop(0);
    std::vector<AtspiAccessible*> pending;
    for (gint i = 0, count = atspi_accessible_get_child_count(desktop, nullptr); i < count; ++i) {
        AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (application && qint64(atspi_accessible_get_process_id(application, nullptr)) == pid)
            pending.push_back(application);
        else if (application)
            g_object_unref(application);
    }
    g_object_unref(desktop);
    std::optional<QPointF> found;
    for (std::size_t next = 0; next < pending.size() && next < 5000; ++next) {
        AtspiAccessible* current = pending[next];
        gchar* own = atspi_accessible_get_name(current, nullptr);
        if (!found && atspi_accessible_get_role(current, nullptr) == ATSPI_ROLE_CHECK_BOX && name == own) {
            if (AtspiComponent* component = atspi_accessible_get_component_iface(current)) {
                AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
                if (rect && rect->width > 0 && rect->x >= 0)
                    found = QPointF(rect->x + rect->width / 2, rect->y + rect->height / 2);
                g_free(rect);
                g_object_unref(component);
            }
        }
        g_free(own);
        for (gint i = 0, count = atspi_accessible_get_child_count(current, nullptr); i < count && !found; ++i) {
            if (AtspiAccessible* child = atspi_accessible_get_child_at_index(current, i, nullptr))
                pending.push_back(child);
        }
    }
    for (AtspiAccessible* accessible : pending)
        g_object_unref(accessible);
    return found;
}

std::unique_ptr<Target> startGtkApplication()
{
    if (QStandardPaths::findExecutable("gtk3-widget-factory").isEmpty())
        return nullptr;
    auto target = std::make_unique<Target>();
    target->process.start("gtk3-widget-factory", {});
    if (!target->process.waitForStarted())
        return nullptr;
    const qint64 pid = target->process.processId();
    const qv::AXInspector inspector;
    std::optional<QPointF> point;
    if (!spinUntil([&] {
            point = checkBoxCentre(pid, "checkbutton");
            return point && inspector.target(*point).label == QStringLiteral("checkbutton");
        }, 30000))
        return nullptr;
    target->point = *point;
    target->label = QStringLiteral("checkbutton");
    return target;
}

// A press read at once (the pointer just arrived), or taken from the reading of the resting
// pointer, as the capture does when the pointer rested on the control before the press.
void clickToDescribedElement(benchmark::State& state, const Target* target, bool resting)
{
    Display* display = XOpenDisplay(nullptr);
    const qv::AXInspector inspector;
    qv::ClickTargetReader reader(qv::ClickTargetReader::readingAtOnce(
                                     [&](QPointF point) { return std::optional(inspector.target(point)); },
                                     qv::SystemScheduler::shared()),
                                 qv::SystemScheduler::shared());
    std::optional<qv::InputEvent::MouseDown> pressed;
    qv::EventTapMonitor monitor(resting, [&](const qv::InputEvent& event) {
        if (const auto* down = event.as<qv::InputEvent::MouseDown>())
            pressed = *down;
        else if (const auto* moved = event.as<qv::InputEvent::MouseMoved>())
            reader.pointerMoved(moved->point);
    });
    if (!monitor.start()) {
        state.SkipWithError("the input listener could not start");
        return;
    }
    XTestFakeMotionEvent(display, -1, int(target->point.x()) + 20, int(target->point.y()), CurrentTime);
    XTestFakeMotionEvent(display, -1, int(target->point.x()), int(target->point.y()), CurrentTime);
    XFlush(display);
    for (auto _ : state) {
        if (resting && !spinUntil([&] { return reader.restingTarget(target->point).has_value(); })) {
            state.SkipWithError("the resting pointer was never read");
            break;
        }
        pressed.reset();
        const auto start = Clock::now();
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XFlush(display);
        const bool arrived = spinUntil([&] { return pressed.has_value(); });
        qv::ActionTarget described;
        if (arrived)
            described = resting ? reader.targetAtPress(pressed->point, pressed->time)->target().value_or(qv::ActionTarget())
                                : inspector.target(pressed->point);
        const auto end = Clock::now();
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        if (!arrived || described.label != target->label) {
            state.SkipWithError(arrived ? "the control was not described" : "the press never arrived");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        QThread::msleep(200);
        QCoreApplication::processEvents();
    }
    XCloseDisplay(display);
}

void inspectionAlone(benchmark::State& state, const Target* target)
{
    const qv::AXInspector inspector;
    for (auto _ : state)
        benchmark::DoNotOptimize(inspector.target(target->point));
}

void registerBenchmarks(const char* toolkit, const Target* target)
{
    // One press per repetition, so that the aggregates include the median.
    for (const bool resting : {false, true}) {
        const std::string name = std::string(resting ? "restingPointerToDescribedElement/" : "clickToDescribedElement/") + toolkit;
        benchmark::RegisterBenchmark(name.c_str(), clickToDescribedElement, target, resting)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(60)
            ->ReportAggregatesOnly(true)
            ->ComputeStatistics("p90",
                                [](const std::vector<double>& times) {
                                    std::vector<double> sorted = times;
                                    std::sort(sorted.begin(), sorted.end());
                                    return sorted[sorted.size() * 9 / 10];
                                })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark((std::string("inspectionAlone/") + toolkit).c_str(), inspectionAlone, target)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

} // namespace

int main(int argc, char** argv)
{
    qv::ProcessSetup::beforeApplication();
    QCoreApplication application(argc, argv);
    qv::ProcessSetup::withApplication(application);
    benchmark::Initialize(&argc, argv);
    if (!qv::X11WindowSystem::shared().isAvailable() || !qv::AtspiAccessibilityService::connectBus()) {
        std::fprintf(stderr, "needs an X display with the accessibility bus: run it inside scripts/headless-desktop.sh\n");
        return 2;
    }
    const auto qt = startFixture();
    if (!qt) {
        std::fprintf(stderr, "the fixture application did not start\n");
        return 2;
    }
    registerBenchmarks("Qt", qt.get());
    const auto gtk = startGtkApplication();
    if (gtk)
        registerBenchmarks("GTK3", gtk.get());
    else
        std::fprintf(stderr, "gtk3-widget-factory did not start (scripts/install-deps.sh --tests installs it): GTK 3 skipped\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
