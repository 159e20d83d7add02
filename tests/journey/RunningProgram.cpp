#include "RunningProgram.h"

#include "linux/X11WindowSystem.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <vector>

namespace qv::test {

namespace {

// What preloads a probe of the tests into quillora, with the setting it reads.
QProcessEnvironment probeEnvironment(const QString& probe, const QString& variable, const QString& value)
{
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("LD_PRELOAD"), probe);
    extra.insert(variable, value);
    // The probe is loaded ahead of a sanitized program's own runtime.
    const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
    extra.insert(QStringLiteral("ASAN_OPTIONS"),
                 (sanitizer.isEmpty() ? QString() : sanitizer + u':') + QStringLiteral("verify_asan_link_order=0"));
    return extra;
}

} // namespace

RunningProgram::RunningProgram(const QString& home, const QString& errorLog, const QStringList& arguments,
                               HeapProbe heapProbe)
    : RunningProgram(home, errorLog, arguments,
                     heapProbe == HeapProbe::on
                         ? probeEnvironment(QStringLiteral(QV_LIVE_HEAP_PROBE), QStringLiteral("QV_LIVE_HEAP_FILE"),
                                            errorLog + QStringLiteral(".heap"))
                         : QProcessEnvironment())
{
    if (heapProbe == HeapProbe::on)
        m_liveHeapFile = errorLog + QStringLiteral(".heap");
}

std::unique_ptr<RunningProgram> RunningProgram::withTextRecognitionGate(const QString& home, const QString& errorLog,
                                                                        const QString& textRecognitionGate)
{
    return withProbe(home, errorLog, QStringLiteral(QV_TEXT_RECOGNITION_GATE_PROBE),
                     QStringLiteral("QV_TEXT_RECOGNITION_GATE"), textRecognitionGate);
}

std::unique_ptr<RunningProgram> RunningProgram::withProbe(const QString& home, const QString& errorLog,
                                                          const QString& probe, const QString& variable,
                                                          const QString& value)
{
    return std::unique_ptr<RunningProgram>(new RunningProgram(home, errorLog, {}, probeEnvironment(probe, variable, value)));
}

std::unique_ptr<RunningProgram> RunningProgram::withSystemLanguages(const QString& home, const QString& errorLog,
                                                                    const QString& languages)
{
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("LANGUAGE"), languages);
    return std::unique_ptr<RunningProgram>(new RunningProgram(home, errorLog, {}, extra));
}

RunningProgram::RunningProgram(const QString& home, const QString& errorLog, const QStringList& arguments,
                               const QProcessEnvironment& extra)
    : m_errorLog(errorLog)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    // The folders of a fresh account: the program finds its files under the home, as on a new
    // desktop.
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "QV_TEST_HOME"})
        environment.remove(QString::fromLatin1(name));
    // A temporary folder of its own, as a desktop session's: what one run leaves there, and what the
    // next start clears, is no other program's.
    const QString temporary = home + QStringLiteral("/.cache/tmp");
    QDir().mkpath(temporary);
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    environment.insert(extra);
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(home);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(errorLog);
    // Benchmarks compare another build of the program in the same run.
    m_process.start(qEnvironmentVariable("QV_QUILLORA_EXECUTABLE", QStringLiteral(QV_QUILLORA_EXECUTABLE)), arguments);
    m_process.waitForStarted(10000);
}

RunningProgram::~RunningProgram()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(10000);
}

namespace {

// A memory field of /proc/<pid>/status ("VmRSS:    123456 kB"), in bytes.
std::optional<qint64> memoryStatus(qint64 processID, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(processID));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return std::nullopt;
}

} // namespace

std::optional<qint64> RunningProgram::residentBytes() const
{
    return isRunning() ? memoryStatus(processID(), "VmRSS") : std::nullopt;
}

std::optional<qint64> RunningProgram::peakResidentBytes() const
{
    return isRunning() ? memoryStatus(processID(), "VmHWM") : std::nullopt;
}

std::optional<qint64> RunningProgram::liveHeapBytes() const
{
    QFile file(m_liveHeapFile);
    if (m_liveHeapFile.isEmpty() || !isRunning() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool isNumber = false;
    const qint64 bytes = file.readAll().trimmed().toLongLong(&isNumber);
    return isNumber ? std::optional(bytes) : std::nullopt;
}

bool RunningProgram::endInOrder(std::chrono::milliseconds timeout)
{
    // Only while it runs: a process id of 0 would signal the whole process group.
    if (!isRunning())
        return false;
    ::kill(pid_t(processID()), SIGTERM);
    return endsOnItsOwn(timeout);
}

bool RunningProgram::endsOnItsOwn(std::chrono::milliseconds timeout)
{
    if (m_process.error() == QProcess::FailedToStart)
        return false;
    if (isRunning() && !m_process.waitForFinished(int(timeout.count())))
        return false;
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

std::optional<quint32> RunningProgram::windowTitled(const QString& title, bool onScreenOnly) const
{
    std::optional<quint32> window;
    for (const WindowInfo& each : X11WindowSystem::shared().windows()) {
        if (each.processID == processID() && each.title == title && (each.isOnScreen || !onScreenOnly))
            window = each.id;
    }
    return window;
}

bool RunningProgram::closeWindow(const QString& title) const
{
    const std::optional<quint32> window = windowTitled(title, true);
    Display* display = window ? XOpenDisplay(nullptr) : nullptr;
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = *window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display, *window, False, NoEventMask, &event) != 0;
    XCloseDisplay(display);
    return sent;
}

bool RunningProgram::minimiseWindow(const QString& title, bool minimised) const
{
    const std::optional<quint32> window = windowTitled(title, false);
    Display* display = window ? XOpenDisplay(nullptr) : nullptr;
    if (!display)
        return false;
    // The headless desktop's window manager cannot minimise, so this sets the states one that
    // minimises gives the window (hidden, then iconic), which is how the program learns of it.
    const Atom netState = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    std::vector<Atom> states;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, *window, netState, 0, 1024, False, XA_ATOM, &type, &format, &count, &remaining,
                           &data)
            == Success
        && data) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            if (atoms[i] != hidden)
                states.push_back(atoms[i]);
        }
        XFree(data);
    }
    if (minimised)
        states.push_back(hidden);
    XChangeProperty(display, *window, netState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), int(states.size()));
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const long value[2] = {minimised ? IconicState : NormalState, None};
    XChangeProperty(display, *window, wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value), 2);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

QString RunningProgram::errorOutputTail() const
{
    QFile log(m_errorLog);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = log.readAll();
    return QString::fromUtf8(text.right(6000));
}

} // namespace qv::test
