// What users wait on in the real program, measured from outside as a user meets it, on the
// headless desktop with a fresh home: a 100-step guide exported through the export sheet as PDF,
// HTML and Markdown (from the save dialog's Return until the sheet says it is done), and the next
// step in a 500-step editor (from the Down key until the canvas on the screen shows the step's
// picture); with the processor time of the whole program and its memory (resident, peak, and at
// rest afterwards). The library's figures are ProgramBenchmark's. Run it inside the desktop:
//   scripts/headless-desktop.sh build/release/bin/ProgramWorkBenchmark [presses]
#include "ProgramProbes.h"
#include "ProgramUser.h"
#include "TestEnvironment.h"
#include "TypicalSession.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

// After Qt: X11 defines names Qt uses.
#include "ScreenArea.h"

#include <X11/keysym.h>
#include <atspi/atspi.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using namespace qv;
using namespace qv::bench;
using namespace std::chrono_literals;

const QString exportGuide = QStringLiteral("Export a hundred steps");
const QString longGuide = QStringLiteral("Walk five hundred steps");

// A guide of `steps` click steps, each with its 1920 x 1080 screenshot as a capture leaves it,
// without a recording.
void storeGuide(const SessionStore& store, const QString& name, int steps, const std::vector<CapturedScreen>& pictures)
{
    CaptureSession session = typicalSession(steps);
    session.name = name;
    session.recordingFile.reset();
    for (CaptureStep& step : session.steps)
        step.visualEvidence.reset();
    store.create(session);
    for (int i = 0; i < steps; ++i)
        storeCapturedScreen(store, session.id, *session.steps[std::size_t(i)].screenshotFile,
                            pictures[std::size_t(i) % pictures.size()]);
}

void prepareHome(const QString& home)
{
    const SessionStore store = prepareFreshHome(home);
    const std::vector<CapturedScreen> pictures = windowScreens(16);
    storeGuide(store, exportGuide, 100, pictures);
    storeGuide(store, longGuide, 500, pictures);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double percentile90(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() * 9 / 10];
}

class Work : public ProgramUser {
public:
    using ProgramUser::ProgramUser;

    // One export through the sheet; prints its figures.
    bool exportAs(const QString& format)
    {
        if (!beginExport(format))
            return false;
        const qint64 pid = m_running.processID();
        waitForRest(pid);
        const double processorBefore = processorMilliseconds(pid);
        QElapsedTimer clock;
        clock.start();
        if (!saveExport())
            return false;
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        const double processor = (processorMilliseconds(pid) - processorBefore) / 1e3;
        const double peak = megabytes(m_running.peakResidentBytes());
        if (!dismissExport())
            return false;
        waitForMemoryHandedBack(pid);
        std::printf("export %-9s %6.2f s  CPU %6.2f s  peak so far %6.0f MB  at rest after %6.0f MB\n",
                    qPrintable(format), seconds, processor, peak, megabytes(m_running.residentBytes()));
        return true;
    }

    // Down presses through the open long guide, each from the press until the canvas shows the
    // next step's picture; prints their figures.
    bool stepThrough(int presses)
    {
        if (!selectFirstStep())
            return false;
        std::optional<QRect> canvas;
        test::waitUntil(
            [&] {
                for (const int role : {ATSPI_ROLE_FILLER, ATSPI_ROLE_PANEL, ATSPI_ROLE_IMAGE, ATSPI_ROLE_CANVAS,
                                       ATSPI_ROLE_UNKNOWN}) {
                    if (const std::optional<QRectF> bounds =
                            test::accessibleBounds(QStringLiteral("quillora"), role, QStringLiteral("Step picture"))) {
                        canvas = bounds->toRect();
                        return true;
                    }
                }
                return false;
            },
            30s);
        if (!canvas) {
            std::fprintf(stderr, "the canvas was not found\n");
            return false;
        }
        // The middle of the canvas, where a step's picture always lies.
        const QRect area(canvas->center() - QPoint(canvas->width() / 6, canvas->height() / 6),
                         QSize(canvas->width() / 3, canvas->height() / 3));
        const qint64 pid = m_running.processID();
        waitForRest(pid);
        const double processorBefore = processorMilliseconds(pid);
        ScreenArea screen;
        // The canvas's own colour, beside the picture.
        const unsigned long canvasColour = screen.pixel(canvas->topLeft() + QPoint(4, 4));
        std::vector<double> waits;
        int missed = 0;
        for (int i = 0; i < presses; ++i) {
            const ScreenArea::Look before = screen.look(area, canvasColour);
            QElapsedTimer clock;
            clock.start();
            screen.press(XK_Down);
            bool shown = false;
            while (clock.elapsed() < 5000) {
                const ScreenArea::Look now = screen.look(area, canvasColour);
                // A picture of rows of text over the whole area, not the one before; not an empty
                // canvas, nor its loading placeholder (a few lines of text on the canvas's colour),
                // which shows while the step's picture is made.
                if (now.checksum != before.checksum && now.colours > 8 && now.backgroundShare < 0.5) {
                    shown = true;
                    break;
                }
            }
            const double milliseconds = double(clock.nsecsElapsed()) / 1e6;
            screen.release(XK_Down);
            if (shown)
                waits.push_back(milliseconds);
            else
                ++missed;
            test::pause(150ms); // the author looks at the picture
        }
        const double processor = processorMilliseconds(pid) - processorBefore;
        std::printf("next step in a 500-step editor: median %6.1f ms  p90 %6.1f ms  (%zu presses, %d never "
                    "showed)  CPU per step %6.1f ms  resident %6.0f MB\n",
                    median(waits), percentile90(waits), waits.size(), missed, processor / presses,
                    megabytes(m_running.residentBytes()));
        return missed == 0;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (!desktopAvailable())
        return 2;
    const int presses = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 40;
    QTemporaryDir folder;
    const QString home = folder.filePath(QStringLiteral("home"));
    prepareHome(home);
    test::RunningProgram running(home, folder.filePath(QStringLiteral("quillora.log")));
    Work work(home, running);
    const auto fail = [&](const char* what) {
        std::fprintf(stderr, "stopped at: %s\n%s\n", what, qPrintable(running.errorOutputTail()));
        return 1;
    };
    if (!work.openGuide(exportGuide))
        return fail("opening the 100-step guide");
    for (const QString& format : {QStringLiteral("PDF"), QStringLiteral("HTML"), QStringLiteral("Markdown")}) {
        if (!work.exportAs(format))
            return fail("an export");
    }
    if (!work.closeGuide(exportGuide))
        return fail("closing the 100-step guide");
    if (!work.openGuide(longGuide))
        return fail("opening the 500-step guide");
    if (!work.stepThrough(presses))
        return fail("stepping through the 500-step guide");
    std::printf("peak resident %.0f MB\n", megabytes(running.peakResidentBytes()));
    running.endInOrder(30s);
    return 0;
}
