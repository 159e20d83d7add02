// The real program as a user starts it, on the headless desktop with a fresh home: the time until
// its library window shows, and until the first guide's card is on the accessibility bus, the memory
// it holds then and once it is at rest, the processor time it took until then; for one wheel notch
// down the cards, the time from the notch until the cards on the screen have moved, and the
// processor time it costs (the window thread's, and the whole program's with the pictures of the
// cards it brings into view, until it is at rest again) and the memory at rest after the notches;
// for one search keystroke, the processor time it costs (the whole program's, all threads, until it
// is at rest again) and, for the keys that bring other cards, the time from the key until the cards
// on the screen have changed.
// With an empty library and with 1,000 guides of 50 steps, each with its first screenshot, and what
// the library adds to the start (the difference of the two). Run it inside the desktop:
//   scripts/headless-desktop.sh build/release/bin/ProgramBenchmark [runs]
#include "DesktopTestSupport.h"
#include "ProgramProbes.h"
#include "ProgramUser.h"
#include "TestEnvironment.h"
#include "TypicalSession.h"
#include "linux/X11WindowSystem.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

// After Qt: X11 defines names Qt uses.
#include "ScreenArea.h"

#include <atspi/atspi.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using namespace qv;
using namespace qv::bench;
using namespace std::chrono_literals;

const QString program = QStringLiteral("quillora");

// A home whose library holds `guides` guides of 50 steps, each with its first screenshot as a
// capture leaves it (with its small picture for lists), and whose first-run wizard is done.
void prepareHome(const QString& home, int guides)
{
    const SessionStore store = prepareFreshHome(home);
    const std::vector<CapturedScreen> pictures = windowScreens(16);
    for (int i = 0; i < guides; ++i) {
        CaptureSession session = bench::typicalSession(50);
        session.name = QStringLiteral("Publish release note %1").arg(i);
        session.createdAt = session.createdAt.addSecs(i);
        session.tags = {QStringLiteral("docs"), QStringLiteral("team %1").arg(i % 20)};
        store.create(session);
        storeCapturedScreen(store, session.id, *session.steps.front().screenshotFile,
                            pictures[std::size_t(i) % pictures.size()]);
    }
}

bool libraryWindowShown(qint64 pid)
{
    for (const WindowInfo& window : X11WindowSystem::shared().windows()) {
        if (window.processID == pid && window.title == QLatin1String("Quillora") && window.isOnScreen)
            return true;
    }
    return false;
}

bool firstCardShown()
{
    for (const test::AccessibleElement& element : test::showingElements(program, ATSPI_ROLE_LIST_ITEM)) {
        if (element.name.startsWith(QStringLiteral("Publish release note")))
            return true;
    }
    return false;
}

struct Run {
    double windowMs = 0;
    double cardsMs = 0;
    double windowMB = 0;
    double restMB = 0;
    double startCpuMs = 0;
    double notchWindowThreadMs = 0;
    double notchCpuMs = 0;
    double scrolledMB = 0;
    double keystrokeCpuMs = 0;
    double notchToPixelsMs = 0;     // median
    double keystrokeToPixelsMs = 0; // median, of the keys that brought other cards
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The cards in view: three columns and two rows from the first one's top left.
QRect cardsArea(const QRectF& card)
{
    return QRect(card.topLeft().toPoint(), QSize(int(card.width() * 3), int(card.height() * 2)))
        .intersected(QRect(0, 0, 1920, 1080));
}

// Milliseconds from `since` until the area looks other than `before`; none within `deadline` ms.
std::optional<double> untilChanged(const ScreenArea& screen, const QRect& area, quint64 before,
                                   const QElapsedTimer& since, qint64 deadline)
{
    while (since.elapsed() < deadline) {
        if (screen.look(area, 0).checksum != before)
            return double(since.nsecsElapsed()) / 1e6;
    }
    return std::nullopt;
}

constexpr int notches = 20;

// Wheel notches down the cards, one at a time until the program rests again.
bool scrollDown(Run& run, test::RunningProgram& running)
{
    const qint64 pid = running.processID();
    std::optional<QRectF> card;
    for (const test::AccessibleElement& element : test::showingElements(program, ATSPI_ROLE_LIST_ITEM)) {
        if (element.name.startsWith(QStringLiteral("Publish release note")) && element.bounds) {
            card = element.bounds;
            break;
        }
    }
    if (!card)
        return false;
    test::SyntheticInput input;
    input.moveTo(card->center());
    waitForRest(pid);
    const ScreenArea screen;
    const QRect area = cardsArea(*card);
    std::vector<double> toPixels;
    const double windowBefore = windowThreadProcessorMilliseconds(pid);
    const double processBefore = processorMilliseconds(pid);
    for (int i = 0; i < notches; ++i) {
        const quint64 before = screen.look(area, 0).checksum;
        QElapsedTimer clock;
        clock.start();
        input.scroll(card->center(), false);
        if (const std::optional<double> moved = untilChanged(screen, area, before, clock, 5000))
            toPixels.push_back(*moved);
        waitForRest(pid);
    }
    run.notchToPixelsMs = median(toPixels);
    run.notchWindowThreadMs = (windowThreadProcessorMilliseconds(pid) - windowBefore) / notches;
    run.notchCpuMs = (processorMilliseconds(pid) - processBefore) / notches;
    waitForMemoryHandedBack(pid);
    run.scrolledMB = megabytes(running.residentBytes());
    return true;
}

std::optional<Run> runOnce(const QString& home, bool hasGuides)
{
    Run run;
    QElapsedTimer clock;
    clock.start();
    test::RunningProgram running(home, home + QStringLiteral("/../quillora.log"));
    const qint64 pid = running.processID();
    if (!test::waitUntil([&] { return libraryWindowShown(pid); }, 60s)) {
        std::fprintf(stderr, "the library window never showed:\n%s\n", running.errorOutputTail().toUtf8().constData());
        return std::nullopt;
    }
    run.windowMs = double(clock.nsecsElapsed()) / 1e6;
    run.windowMB = megabytes(running.residentBytes());
    if (hasGuides) {
        if (!test::waitUntil([&] { return firstCardShown(); }, 120s)) {
            std::fprintf(stderr, "no card showed\n");
            return std::nullopt;
        }
        run.cardsMs = double(clock.nsecsElapsed()) / 1e6;
    }
    if (!waitForRest(pid))
        std::fprintf(stderr, "the program did not come to rest within a minute\n");
    run.startCpuMs = processorMilliseconds(pid);
    waitForMemoryHandedBack(pid);
    run.restMB = megabytes(running.residentBytes());

    if (hasGuides && !scrollDown(run, running)) {
        std::fprintf(stderr, "no card to scroll\n");
        return std::nullopt;
    }
    if (hasGuides) {
        std::optional<QRectF> search;
        test::waitUntil(
            [&] {
                search = test::accessibleBounds(program, ATSPI_ROLE_TEXT, QStringLiteral("Search guides, tags, steps"));
                return search.has_value();
            },
            30s);
        if (!search) {
            std::fprintf(stderr, "no search field\n");
            return std::nullopt;
        }
        test::SyntheticInput input;
        input.click(search->center());
        waitForRest(pid);
        const ScreenArea screen;
        std::optional<QRectF> card;
        for (const test::AccessibleElement& element : test::showingElements(program, ATSPI_ROLE_LIST_ITEM)) {
            if (element.name.startsWith(QStringLiteral("Publish release note")) && element.bounds) {
                card = element.bounds;
                break;
            }
        }
        const QRect area = card ? cardsArea(*card) : QRect();
        const QString text = QStringLiteral("note 99");
        double spent = 0;
        std::vector<double> toPixels;
        for (const QChar character : text) {
            const double before = processorMilliseconds(pid);
            const quint64 looked = screen.look(area, 0).checksum;
            QElapsedTimer clock;
            clock.start();
            input.type(QString(character));
            if (const std::optional<double> changed = untilChanged(screen, area, looked, clock, 2000))
                toPixels.push_back(*changed);
            waitForRest(pid);
            spent += processorMilliseconds(pid) - before;
        }
        run.keystrokeCpuMs = spent / double(text.size());
        run.keystrokeToPixelsMs = median(toPixels);
    }
    running.endInOrder(30s);
    return run;
}

double column(const std::vector<Run>& runs, double Run::*field)
{
    std::vector<double> values;
    for (const Run& run : runs)
        values.push_back(run.*field);
    return median(values);
}

void report(const char* name, const std::vector<Run>& runs)
{
    std::printf("%-24s window %7.0f ms  cards %7.0f ms  RSS at window %6.0f MB  at rest %6.0f MB  "
                "CPU to rest %7.0f ms  per wheel notch: to the moved cards %6.1f ms, window thread %6.1f ms, "
                "CPU %6.1f ms  RSS after scrolling %6.0f MB  per keystroke: to the other cards %6.1f ms, CPU %6.1f ms  "
                "(median of %zu)\n",
                name, column(runs, &Run::windowMs), column(runs, &Run::cardsMs), column(runs, &Run::windowMB),
                column(runs, &Run::restMB), column(runs, &Run::startCpuMs), column(runs, &Run::notchToPixelsMs),
                column(runs, &Run::notchWindowThreadMs), column(runs, &Run::notchCpuMs), column(runs, &Run::scrolledMB),
                column(runs, &Run::keystrokeToPixelsMs), column(runs, &Run::keystrokeCpuMs), runs.size());
    for (const Run& run : runs)
        std::printf("  run: window %.0f ms, cards %.0f ms, %.0f MB, %.0f MB, CPU %.0f ms, notch %.1f ms / %.1f ms / "
                    "%.1f ms, %.0f MB, keystroke %.1f ms / %.1f ms\n",
                    run.windowMs, run.cardsMs, run.windowMB, run.restMB, run.startCpuMs, run.notchToPixelsMs,
                    run.notchWindowThreadMs, run.notchCpuMs, run.scrolledMB, run.keystrokeToPixelsMs, run.keystrokeCpuMs);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (!desktopAvailable())
        return 2;
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    std::vector<Run> empty;
    for (const int guides : {0, 1000}) {
        QTemporaryDir folder;
        const QString home = folder.filePath(QStringLiteral("home"));
        prepareHome(home, guides);
        std::vector<Run> results;
        for (int i = 0; i < runs; ++i) {
            if (const std::optional<Run> run = runOnce(home, guides > 0))
                results.push_back(*run);
        }
        report(guides ? "1,000 guides x 50 steps" : "empty library", results);
        if (guides == 0) {
            empty = results;
            continue;
        }
        // What the library adds to the program's own start.
        std::printf("%-24s window %+7.0f ms  RSS at window %+6.0f MB  CPU to rest %+7.0f ms\n", "library's own part",
                    column(results, &Run::windowMs) - column(empty, &Run::windowMs),
                    column(results, &Run::windowMB) - column(empty, &Run::windowMB),
                    column(results, &Run::startCpuMs) - column(empty, &Run::startCpuMs));
    }
    return 0;
}
