// The work after a real capture, measured from outside the real program on the headless desktop
// with a fresh home: a capture of the whole screen, started from the capture sheet, of a
// widget-rich program (gtk3-widget-factory: its pages, lists and controls) or of a text-heavy web
// page in Chromium (paragraphs in English, Chinese and Japanese, photos, a form; scrolled, clicked
// and typed into), a step every two seconds, finished with the hot key. From the hot key until the
// program rests after the work (its activity log has the evidence line): the processor time of the
// whole program per step, its peak memory (the kernel's high-water mark, reset at the hot key), and
// how late its window thread answered the window manager's pings (_NET_WM_PING, every 50 ms), and
// how much of the first second after the hot key its window thread spent running.
// The user's system languages, which the text recognition follows, may be given as LANGUAGE names
// them, English first (the capture is driven by the program's English names): "en:zh_CN:ja".
// Run it inside the desktop:
//   scripts/headless-desktop.sh build/release/bin/CaptureWorkBenchmark [widgets|web] [runs] [languages]
#include "ProcessStatus.h"
#include "ProgramProbes.h"
#include "ProgramUser.h"
#include "RealScreens.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <atspi/atspi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace qv;
using namespace qv::bench;
using namespace std::chrono_literals;

// A text-heavy web page with photos and a form, written into `folder`; its path.
QString writeWebPage(const QString& folder)
{
    QString html = QStringLiteral(
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Team wiki</title>"
        "<style>body{font-family:'DejaVu Sans',sans-serif;margin:30px 120px;line-height:1.5}"
        "p.zh{font-family:'WenQuanYi Micro Hei'} p.ja{font-family:'IPAGothic'} small{font-size:12px}"
        "aside{float:right;width:260px;font-size:13px}</style></head><body>");
    html += QStringLiteral("<aside>");
    for (int i = 0; i < 30; ++i)
        html += QStringLiteral("<a href=\"#s%1\">Related article %1</a><br>").arg(i);
    html += QStringLiteral("</aside><form><label>Full name <input aria-label=\"Full name\"></label> "
                           "<label>Email address <input aria-label=\"Email address\"></label></form>");
    for (int section = 0; section < 12; ++section) {
        html += QStringLiteral("<h2 id=\"s%1\">Chapter %1: publishing a guide</h2>").arg(section + 1);
        for (int line = 0; line < 5; ++line)
            html += QStringLiteral("<p>%1</p>").arg(screens::englishLines()[(section + line) % 6].toHtmlEscaped());
        html += QStringLiteral("<p class=\"zh\">%1%2</p>")
                    .arg(screens::chineseLines()[section % 3], screens::chineseLines()[(section + 1) % 3]);
        html += QStringLiteral("<p class=\"ja\">%1%2</p>")
                    .arg(screens::japaneseLines()[section % 3], screens::japaneseLines()[(section + 2) % 3]);
        QImage photo(640, 300, QImage::Format_RGB32);
        screens::photo(photo, photo.rect(), section, 5);
        const QString name = QStringLiteral("photo-%1.png").arg(section);
        photo.save(folder + u'/' + name);
        html += QStringLiteral("<p><img src=\"%1\" alt=\"Figure %2\"><br><small>Figure %2. The team's office.</small></p>")
                    .arg(name)
                    .arg(section + 1);
        for (int line = 0; line < 4; ++line)
            html += QStringLiteral("<p><small>%1</small></p>").arg(screens::englishLines()[(section * 3 + line) % 6].toHtmlEscaped());
    }
    html += QStringLiteral("</body></html>");
    const QString path = folder + QStringLiteral("/wiki.html");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0)
        qFatal("cannot write the web page");
    return path;
}

// How late the program's window thread answers: each of its windows on screen is pinged as a window
// manager pings it, every 50 ms, on a thread of its own, until stopped.
class PingWatch {
public:
    explicit PingWatch(qint64 pid) : m_thread([this, pid] { run(pid); }) {}
    ~PingWatch() { stop(); }

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    double worstMs() const { return m_late.empty() ? 0 : *std::max_element(m_late.begin(), m_late.end()); }
    double percentileMs(int percent) const
    {
        std::vector<double> sorted = m_late;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * std::size_t(percent) / 100)];
    }
    // The answers later than `limit`, each with when its ping was sent (seconds since the start).
    QString lateOnes(double limit) const
    {
        QStringList late;
        for (std::size_t i = 0; i < m_late.size(); ++i) {
            if (m_late[i] > limit)
                late.append(QStringLiteral("%1 ms at %2 s").arg(m_late[i], 0, 'f', 0).arg(m_sent[i], 0, 'f', 1));
        }
        return late.join(QStringLiteral(", "));
    }

private:
    // A window of the process that is on screen, from the window manager's list.
    static std::optional<Window> shownWindow(Display* display, qint64 pid)
    {
        const auto property = [&](Window window, const char* name, Atom type) {
            std::vector<unsigned long> values;
            Atom actualType = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type,
                                   &actualType, &format, &count, &after, &data)
                    == Success
                && data && format == 32)
                values.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
            if (data)
                XFree(data);
            return values;
        };
        for (const unsigned long window : property(DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW)) {
            const std::vector<unsigned long> owner = property(Window(window), "_NET_WM_PID", XA_CARDINAL);
            XWindowAttributes attributes{};
            if (!owner.empty() && qint64(owner.front()) == pid && XGetWindowAttributes(display, Window(window), &attributes)
                && attributes.map_state == IsViewable)
                return Window(window);
        }
        return std::nullopt;
    }

    void run(qint64 pid)
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return;
        const Window root = DefaultRootWindow(display);
        XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
        const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
        unsigned long stamp = 1;
        QElapsedTimer since;
        since.start();
        while (!m_stop) {
            const std::optional<Window> window = shownWindow(display, pid);
            if (!window) {
                std::this_thread::sleep_for(50ms);
                continue;
            }
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = *window;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(ping);
            event.xclient.data.l[1] = long(++stamp);
            event.xclient.data.l[2] = long(*window);
            QElapsedTimer clock;
            clock.start();
            XSendEvent(display, *window, False, NoEventMask, &event);
            XFlush(display);
            bool answered = false;
            while (!answered && !m_stop && clock.elapsed() < 10000) {
                while (XPending(display)) {
                    XEvent reply;
                    XNextEvent(display, &reply);
                    answered = answered
                               || (reply.type == ClientMessage && reply.xclient.message_type == protocols
                                   && Atom(reply.xclient.data.l[0]) == ping && reply.xclient.data.l[1] == long(stamp));
                }
                if (!answered)
                    std::this_thread::sleep_for(1ms);
            }
            if (answered) {
                m_late.push_back(double(clock.nsecsElapsed()) / 1e6);
                m_sent.push_back(double(since.nsecsElapsed() - clock.nsecsElapsed()) / 1e9);
            }
            std::this_thread::sleep_for(50ms);
        }
        XCloseDisplay(display);
    }

    std::atomic<bool> m_stop = false;
    std::vector<double> m_late;
    std::vector<double> m_sent;
    std::thread m_thread;
};

// Whether the activity log holds a line of the evidence stage (made or skipped) beyond `known`.
int evidenceLines(const QString& home)
{
    QFile file(home + QStringLiteral("/.local/share/Quillora/Diagnostics/intelligence-log.json"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    for (const QJsonValue& entry : QJsonDocument::fromJson(file.readAll()).object().value(u"entries").toArray())
        count += entry.toObject().value(u"operation").toString() == QStringLiteral("visual.evidence") ? 1 : 0;
    return count;
}

void resetPeak(qint64 pid)
{
    QFile refs(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The processor time the process's window thread (its first) has run so far, in milliseconds; none
// where the kernel keeps no scheduler statistics.
std::optional<double> windowThreadMilliseconds(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool read = false;
    const double nanoseconds = file.readAll().split(' ').value(0).toDouble(&read);
    return read ? std::optional(nanoseconds / 1e6) : std::nullopt;
}

double peakMegabytes(qint64 pid)
{
    return statusMegabytes(QString::number(pid), "VmHWM");
}

struct Target {
    QString name;
    QString program;
    QStringList arguments;
    QString window;      // the window manager's title
    test::Wanted ready;  // shown once it can be used
};

class Capture : public ProgramUser {
public:
    using ProgramUser::ProgramUser;

    // Clicks a control of the target once it stays put; false when it never shows.
    bool click(const test::Wanted& wanted)
    {
        std::optional<QRectF> bounds, previous;
        if (!test::waitUntil(
                [&] {
                    previous = std::exchange(bounds, test::locate(wanted));
                    return bounds && bounds == previous;
                },
                10s))
            return false;
        m_input.click(bounds->center());
        return true;
    }
    void scrollDown(QPointF at, int notches)
    {
        for (int i = 0; i < notches; ++i)
            m_input.scroll(at, false);
    }
    void clickAt(QPointF at) { m_input.click(at); }
    void type(const QString& text) { m_input.type(text); }
    void tap(unsigned long keysym) { m_input.tap(keysym); }
    test::ProgramDriver& driver() { return m_driver; }
};

struct Figures {
    int steps = 0;
    double cpuPerStep = 0;
    double seconds = 0;
    double peakMB = 0;
    double captureMB = 0;
    double pingWorstMs = 0;
    double pingP99Ms = 0;
    std::optional<double> windowThreadFirstSecondMs;
    QString latePings;
};

std::optional<Figures> runOnce(bool webPage, const QString& languages)
{
    QTemporaryDir folder;
    const QString home = folder.filePath(QStringLiteral("home"));
    prepareFreshHome(home);
    QTemporaryDir profile;
    const QString page = writeWebPage(folder.path());
    const QString log = folder.filePath(QStringLiteral("quillora.log"));
    const std::unique_ptr<test::RunningProgram> program =
        languages.isEmpty() ? std::make_unique<test::RunningProgram>(home, log)
                            : test::RunningProgram::withSystemLanguages(home, log, languages);
    test::RunningProgram& running = *program;
    const qint64 pid = running.processID();
    Capture user(home, running);
    const auto fail = [&](const char* what) -> std::optional<Figures> {
        std::fprintf(stderr, "stopped at: %s\n%s\n", what, qPrintable(running.errorOutputTail()));
        return std::nullopt;
    };
    user.driver().startCaptureFromTheSheet(QString()); // the whole screen
    QStringList chromium = test::chromiumArguments(profile.path(), QStringLiteral("file://") + page);
    chromium.replaceInStrings(QStringLiteral("--window-size=1000,800"), QStringLiteral("--window-size=1700,1000"));
    const auto widget = [](int role, const QString& name) { return test::Wanted{QStringLiteral("widget"), role, name}; };
    const auto web = [](int role, const QString& name) { return test::Wanted{QStringLiteral("chromium"), role, name}; };
    const Target target = webPage ? Target{QStringLiteral("Chromium"), QStringLiteral("chromium"), chromium,
                                       QStringLiteral("Team wiki - Chromium"), web(ATSPI_ROLE_ENTRY, QStringLiteral("Full name"))}
                              : Target{QStringLiteral("widget factory"), QStringLiteral("gtk3-widget-factory"), {},
                                       QStringLiteral("gtk3-widget-factory"),
                                       widget(ATSPI_ROLE_CHECK_BOX, QStringLiteral("checkbutton"))};
    const test::OutsideApplication app(target.program, target.arguments);
    std::optional<QRectF> ready;
    if (!test::waitUntil([&] { return (ready = test::locate(target.ready)).has_value(); }, 120s))
        return fail("the program to capture never showed");
    test::ProgramDriver::bringToFront(target.window, [&]() -> std::optional<QPointF> {
        const std::optional<QRectF> bounds = test::locate(target.ready);
        return bounds ? std::optional(bounds->center()) : std::nullopt;
    });
    // The actions, each followed by the two seconds a person takes to look.
    std::vector<std::function<bool()>> actions;
    if (webPage) {
        // Where the page's text lies, right of the form.
        const QPointF reading = ready->center() + QPointF(250, 260);
        for (int round = 0; round < 2; ++round) {
            actions.push_back([&] { return user.click(web(ATSPI_ROLE_ENTRY, QStringLiteral("Full name"))); });
            actions.push_back([&] { user.type(QStringLiteral("Jane Doe")); return true; });
            actions.push_back([&] { return user.click(web(ATSPI_ROLE_ENTRY, QStringLiteral("Email address"))); });
            actions.push_back([&] { user.type(QStringLiteral("jane.doe@example.com")); return true; });
            actions.push_back([&, round] {
                return user.click(web(ATSPI_ROLE_LINK, QStringLiteral("Related article %1").arg(round * 6 + 3)));
            });
            for (int i = 0; i < 3; ++i) {
                actions.push_back([&, reading] { user.clickAt(reading); return true; });
                actions.push_back([&, reading] { user.scrollDown(reading, 5); return true; });
            }
            actions.push_back([&] { user.tap(XK_Home); return true; });
        }
    } else {
        // Its controls, its notebook's tabs and its three pages (the header's "Page" buttons).
        for (const auto& [role, name] : std::vector<std::pair<int, QString>>{
                 {ATSPI_ROLE_CHECK_BOX, QStringLiteral("checkbutton")},
                 {ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("radiobutton")},
                 {ATSPI_ROLE_TOGGLE_BUTTON, QStringLiteral("togglebutton")},
                 {ATSPI_ROLE_PAGE_TAB, QStringLiteral("page 2")},
                 {ATSPI_ROLE_TABLE_CELL, QStringLiteral("Andrea")},
                 {ATSPI_ROLE_TABLE_CELL, QStringLiteral("Otto")},
                 {ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("Page 3")},
                 {ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Lock")},
                 {ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("Page 2")},
                 {ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("Page 1")},
                 {ATSPI_ROLE_CHECK_BOX, QStringLiteral("checkbutton")},
                 {ATSPI_ROLE_TOGGLE_BUTTON, QStringLiteral("togglebutton")},
                 {ATSPI_ROLE_PAGE_TAB, QStringLiteral("page 3")},
                 {ATSPI_ROLE_PAGE_TAB, QStringLiteral("page 1")},
                 {ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("Page 2")},
                 {ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("Page 3")},
                 {ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Lock")},
                 {ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("Page 1")},
                 {ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("radiobutton")},
                 {ATSPI_ROLE_CHECK_BOX, QStringLiteral("checkbutton")},
             })
            actions.push_back([&, role, name] { return user.click(widget(role, name)); });
    }
    int done = 0;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (actions[i]())
            ++done;
        else
            std::fprintf(stderr, "action %zu found nothing to press\n", i + 1);
        test::pause(2s);
    }
    if (done < int(actions.size()) * 3 / 4)
        return fail("the actions");

    // The finish, and the work after it until the program rests with the evidence line logged.
    const int evidenceBefore = evidenceLines(home);
    const double captureMB = peakMegabytes(pid);
    resetPeak(pid);
    const double cpuBefore = processorMilliseconds(pid);
    QElapsedTimer clock;
    clock.start();
    PingWatch pings(pid);
    const std::optional<double> windowThreadBefore = windowThreadMilliseconds(pid);
    std::optional<double> windowThreadFirstSecond;
    std::thread firstSecond([&] {
        std::this_thread::sleep_until(std::chrono::steady_clock::now() + 1s);
        const std::optional<double> windowThreadAfter = windowThreadMilliseconds(pid);
        if (windowThreadBefore && windowThreadAfter)
            windowThreadFirstSecond = *windowThreadAfter - *windowThreadBefore;
    });
    test::ProgramDriver::pressCaptureHotKey();
    firstSecond.join();
    if (!test::waitUntil([&] { return evidenceLines(home) > evidenceBefore; }, 600s))
        return fail("the work after the capture never logged its evidence stage");
    waitForRest(pid);
    pings.stop();
    Figures figures;
    const std::vector<CaptureSession> guides = user.driver().storedGuides();
    for (const CaptureSession& guide : guides)
        figures.steps = std::max(figures.steps, int(guide.steps.size()));
    figures.seconds = double(clock.nsecsElapsed()) / 1e9;
    figures.cpuPerStep = (processorMilliseconds(pid) - cpuBefore) / 1e3 / std::max(1, figures.steps);
    figures.peakMB = peakMegabytes(pid);
    figures.captureMB = captureMB;
    figures.pingWorstMs = pings.worstMs();
    figures.pingP99Ms = pings.percentileMs(99);
    figures.latePings = pings.lateOnes(50);
    figures.windowThreadFirstSecondMs = windowThreadFirstSecond;
    running.endInOrder(60s);
    return figures;
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (!desktopAvailable())
        return 2;
    const bool web = argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("web");
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 1;
    const QString languages = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    for (int run = 0; run < runs; ++run) {
        const double loadBefore = loadAverage();
        const std::optional<Figures> figures = runOnce(web, languages);
        if (!figures)
            return 1;
        if (!languages.isEmpty())
            std::printf("system languages %s\n", qPrintable(languages));
        std::printf("%s: %d steps  after the capture: %.2f s, CPU %.3f s per step, peak %.1f MiB (the capture's own "
                    "%.1f MiB)  window thread's answer to pings: p99 %.0f ms, worst %.0f ms  load %.1f -> %.1f\n",
                    web ? "web page" : "widget factory", figures->steps, figures->seconds, figures->cpuPerStep,
                    figures->peakMB, figures->captureMB, figures->pingP99Ms, figures->pingWorstMs, loadBefore,
                    loadAverage());
        std::printf("  answers later than 50 ms: %s\n", qPrintable(figures->latePings));
        const std::optional<double> windowThreadMs = figures->windowThreadFirstSecondMs;
        const QString windowThread = windowThreadMs ? QStringLiteral("%1 ms running").arg(*windowThreadMs, 0, 'f', 0)
                                                    : QStringLiteral("unavailable");
        std::printf("  window thread in the first second after the hot key: %s\n", qPrintable(windowThread));
        std::fflush(stdout);
    }
    return 0;
}
