// The real program's memory over a short working session, as a user works on the headless desktop
// with a fresh home: the library, one guide of 12 steps opened and stepped through, minimised and
// brought back, exported as PDF, its screen recording played, then its windows closed; the same
// again, to show whether closing gives the memory back or each round adds to it. At each point:
// resident memory (and how much of it no file backs) and the bytes the heap holds in use (a probe
// preloaded into the program), once the program has come to rest. Run it inside the desktop:
//   scripts/headless-desktop.sh build/release/bin/SessionMemoryBenchmark [rounds]
#include "ProcessStatus.h"
#include "ProgramProbes.h"
#include "ProgramUser.h"
#include "TypicalSession.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <X11/keysym.h>
#include <atspi/atspi.h>

#include <cstdio>
#include <optional>

namespace {

using namespace qv;
using namespace qv::bench;
using namespace std::chrono_literals;

constexpr int steps = 12;
constexpr int movieSeconds = 40;
// The name bench::typicalSession() gives.
const QString guideName = QStringLiteral("Publish a release note");

// A home whose library holds one recorded guide of 12 steps and whose first-run wizard is done.
void prepareHome(const QString& home)
{
    bench::storeRecordedSession(prepareFreshHome(home), steps, movieSeconds);
}

class Session : public ProgramUser {
public:
    using ProgramUser::ProgramUser;

    // Memory once the program has rested, handed the heap's free memory back, and the heap probe
    // has counted again.
    void measure(const QString& what)
    {
        waitForMemoryHandedBack(m_running.processID());
        // Anonymous: the resident memory that no file backs.
        std::printf("%-40s resident %6.1f MB (anonymous %6.1f MB)  live heap %6.1f MB\n", qPrintable(what),
                    megabytes(m_running.residentBytes()),
                    statusMegabytes(QString::number(m_running.processID()), "RssAnon"),
                    megabytes(m_running.liveHeapBytes()));
    }

    // Opens the guide from its card and shows each of its steps in turn.
    bool openAndStepThrough()
    {
        if (!openGuide(guideName) || !selectFirstStep())
            return false;
        for (int i = 1; i < steps; ++i) {
            m_input.tap(XK_Down);
            waitForRest(m_running.processID());
        }
        return true;
    }

    bool minimiseEditor() { return m_running.minimiseWindow(guideName, true); }
    bool restoreEditor() { return m_running.minimiseWindow(guideName, false); }

    bool exportPDF()
    {
        return beginExport(QStringLiteral("PDF")) && saveExport() && dismissExport();
    }

    // Opens the screen recording from the toolbar and plays it for a while.
    bool playRecording()
    {
        m_driver.press(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Recording"));
        if (!m_driver.waitFor(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Play")))
            return false;
        m_driver.press(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Play"));
        if (!m_driver.waitFor(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Pause"), 30s))
            return false;
        test::pause(5s); // playing, as a person watches
        return true;
    }

    bool closeAll()
    {
        const QString playback = QStringLiteral("Screen Recording");
        if (!m_running.closeWindow(playback) || !m_driver.waitUntilGone(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Pause")))
            return false;
        return closeGuide(guideName);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (!desktopAvailable())
        return 2;
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 2;
    QTemporaryDir folder;
    const QString home = folder.filePath(QStringLiteral("home"));
    prepareHome(home);
    test::RunningProgram running(home, folder.filePath(QStringLiteral("quillora.log")), {},
                                 test::RunningProgram::HeapProbe::on);
    Session session(home, running);
    session.measure(QStringLiteral("library"));
    const std::vector<std::pair<QString, bool (Session::*)()>> round{
        {QStringLiteral("editor, every step shown"), &Session::openAndStepThrough},
        {QStringLiteral("editor minimised"), &Session::minimiseEditor},
        {QStringLiteral("editor back on screen"), &Session::restoreEditor},
        {QStringLiteral("after a PDF export"), &Session::exportPDF},
        {QStringLiteral("recording played"), &Session::playRecording},
        {QStringLiteral("windows closed"), &Session::closeAll},
    };
    for (int number = 1; number <= rounds; ++number) {
        for (const auto& [point, action] : round) {
            if (!(session.*action)()) {
                std::fprintf(stderr, "stopped before: %s\n%s\n", qPrintable(point), qPrintable(running.errorOutputTail()));
                return 1;
            }
            session.measure(point + QStringLiteral(" (round %1)").arg(number));
        }
    }
    std::printf("peak resident %.1f MB\n", megabytes(running.peakResidentBytes()));
    running.endInOrder(30s);
    return 0;
}
