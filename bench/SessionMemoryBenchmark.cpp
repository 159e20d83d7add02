// The real program's memory over a short working session, as a user works on the headless desktop
// with a fresh home: the library, one guide of 12 steps opened and stepped through, minimised and
// brought back, exported as PDF, its screen recording played, then its windows closed; the same
// again, to show whether closing gives the memory back or each round adds to it. At each point:
// resident memory (and how much of it no file backs) and the bytes the heap holds in use (a probe
// preloaded into the program), once the program has come to rest. Run it inside the desktop:
//   scripts/headless-desktop.sh build/release/bin/SessionMemoryBenchmark [rounds]
#include "AppSettings.h"
#include "PreferenceStore.h"
#include "ProcessStatus.h"
#include "ProgramDriver.h"
#include "ProgramProbes.h"
#include "RunningProgram.h"
#include "SessionStore.h"
#include "TypicalSession.h"

#include <QDir>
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
    const QString config = home + QStringLiteral("/.config/Quillora");
    QDir().mkpath(config);
    QDir().mkpath(home + QStringLiteral("/Documents"));
    PreferenceStore defaults(QStringLiteral("app.quillora.mac"), config);
    AppSettings settings(defaults);
    settings.setHasCompletedOnboarding(true);
    bench::storeRecordedSession(SessionStore(home + QStringLiteral("/.local/share/Quillora/Sessions")), steps,
                                movieSeconds);
}

class Session {
public:
    Session(const QString& home, test::RunningProgram& running)
        : m_home(home)
        , m_running(running)
        , m_driver(m_input, home + QStringLiteral("/.local/share/Quillora/Sessions"))
    {
    }

    // Memory once the program has rested and the heap probe has counted again.
    void measure(const QString& what)
    {
        waitForRest(m_running.processID());
        test::pause(600ms);
        // Anonymous: the resident memory that no file backs.
        std::printf("%-40s resident %6.1f MB (anonymous %6.1f MB)  live heap %6.1f MB\n", qPrintable(what),
                    megabytes(m_running.residentBytes()),
                    statusMegabytes(QString::number(m_running.processID()), "RssAnon"),
                    megabytes(m_running.liveHeapBytes()));
    }

    // Opens the guide from its card and shows each of its steps in turn.
    bool openAndStepThrough()
    {
        const std::optional<test::AccessibleElement> card = m_driver.waitFor(
            ATSPI_ROLE_LIST_ITEM,
            [](const test::AccessibleElement& element) { return element.name.startsWith(guideName + u','); },
            QStringLiteral("the guide's card"));
        if (!card)
            return false;
        m_input.doubleClick(test::ProgramDriver::centre(*card->bounds));
        const std::optional<test::AccessibleElement> first = m_driver.waitFor(
            ATSPI_ROLE_LIST_ITEM, [](const test::AccessibleElement& element) { return element.name.startsWith(u"1, "); },
            QStringLiteral("the first step"));
        if (!first)
            return false;
        m_input.click(test::ProgramDriver::centre(*first->bounds));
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
        const std::optional<test::AccessibleElement> toolbarExport = m_driver.waitFor(
            ATSPI_ROLE_PUSH_BUTTON,
            [](const test::AccessibleElement& element) {
                return element.name == QStringLiteral("Export") && !element.description.isEmpty();
            },
            QStringLiteral("the toolbar's Export"));
        if (!toolbarExport)
            return false;
        m_input.click(test::ProgramDriver::centre(*toolbarExport->bounds));
        m_driver.press(ATSPI_ROLE_CHECK_BOX, QStringLiteral("PDF"));
        const std::optional<test::AccessibleElement> sheetExport = m_driver.waitFor(
            ATSPI_ROLE_PUSH_BUTTON,
            [](const test::AccessibleElement& element) {
                return element.name == QStringLiteral("Export") && element.description.isEmpty();
            },
            QStringLiteral("the sheet's Export"));
        if (!sheetExport)
            return false;
        // The document of an earlier round goes first, so that no question about replacing it comes.
        QDir documents(m_home + QStringLiteral("/Documents"));
        for (const QString& name : documents.entryList({QStringLiteral("*.pdf")}, QDir::Files))
            documents.remove(name);
        m_input.click(test::ProgramDriver::centre(*sheetExport->bounds));
        if (!m_driver.waitFor(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Save")))
            return false;
        m_input.tap(XK_Return);
        if (!m_driver.waitFor(ATSPI_ROLE_LABEL, QStringLiteral("Export Complete"), 120s))
            return false;
        m_driver.press(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Done"));
        return m_driver.waitUntilGone(ATSPI_ROLE_LABEL, QStringLiteral("Export Complete"));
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
        return m_running.closeWindow(guideName) && m_driver.waitUntilGone(ATSPI_ROLE_FRAME, guideName);
    }

private:
    QString m_home;
    test::RunningProgram& m_running;
    test::SyntheticInput m_input;
    test::ProgramDriver m_driver;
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
