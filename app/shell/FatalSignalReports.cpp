#include "FatalSignalReports.h"

#include "FileSystem.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

namespace qv {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kMaximumFrames = 64;
const QString kReportPrefix = QStringLiteral("fatal-signal-");
const QString kReportSuffix = QStringLiteral(".json");
const QString kPartialSuffix = QStringLiteral(".partial");
constexpr qsizetype kReportReadLimit = 1 << 20;

// Everything the handler needs, prepared at install time: a dying process must not allocate.
struct CrashScene {
    char partialPath[4096];
    char reportPath[4096];
    char head[8192];
    std::size_t headLength = 0;
    struct sigaction previous[std::size(kFatalSignals)];
    // Where the handler runs on the installing thread, so that a stack overflow, which leaves no
    // room on the thread's own stack, is reported too. Ample for the unwinder of backtrace().
    alignas(16) char alternateStack[64 * 1024];
    stack_t previousStack{};
    bool stackReplaced = false;
};

CrashScene g_scene;
std::atomic<bool> g_armed{false};
std::atomic<bool> g_writing{false};
std::atomic<const FatalSignalReports*> g_owner{nullptr};

const char* signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    case SIGSYS: return "SIGSYS";
    default: return "unknown";
    }
}

// A small buffer filled with async-signal-safe formatting only.
struct Line {
    char text[256];
    std::size_t length = 0;

    void add(const char* part)
    {
        while (*part && length < sizeof text)
            text[length++] = *part++;
    }
    void addDecimal(unsigned long long value, int minimumDigits = 1)
    {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0 || count < minimumDigits);
        while (count > 0 && length < sizeof text)
            text[length++] = digits[--count];
    }
    void addHex(std::uintptr_t value)
    {
        add("0x");
        char digits[2 * sizeof value];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value & 0xF];
            value >>= 4;
        } while (value != 0);
        while (count > 0 && length < sizeof text)
            text[length++] = digits[--count];
    }
};

void writeAll(int descriptor, const char* bytes, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(descriptor, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        length -= std::size_t(written);
    }
}

void writeLine(int descriptor, const Line& line)
{
    writeAll(descriptor, line.text, line.length);
}

void restoreDefaults()
{
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (const int signalNumber : kFatalSignals)
        ::sigaction(signalNumber, &fallback, nullptr);
}

void writeReport(int signalNumber)
{
    const int descriptor = ::open(g_scene.partialPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return;
    writeAll(descriptor, g_scene.head, g_scene.headLength);

    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    Line line;
    line.add("\"signal\": ");
    line.addDecimal(unsigned(signalNumber));
    line.add(",\n  \"signalName\": \"");
    line.add(signalName(signalNumber));
    line.add("\",\n  \"timeStampEnd\": ");
    line.addDecimal((unsigned long long)now.tv_sec);
    line.add(".");
    line.addDecimal((unsigned long long)(now.tv_nsec / 1000000), 3);
    line.add(",\n  \"callStack\": [");
    writeLine(descriptor, line);

    void* frames[kMaximumFrames];
    const int frameCount = ::backtrace(frames, kMaximumFrames);
    for (int index = 0; index < frameCount; ++index) {
        Line frame;
        frame.add(index == 0 ? "\"" : ", \"");
        frame.addHex(reinterpret_cast<std::uintptr_t>(frames[index]));
        frame.add("\"");
        writeLine(descriptor, frame);
    }
    writeAll(descriptor, "]\n}\n", 4);
    ::fsync(descriptor);
    ::close(descriptor);
    // Only a finished report gets its name: the next run never reads half of one.
    ::rename(g_scene.partialPath, g_scene.reportPath);
}

extern "C" void onFatalSignal(int signalNumber)
{
    const int savedError = errno;
    // A second fault, in this handler or another thread, ends the process the ordinary way.
    restoreDefaults();
    if (g_armed.load() && !g_writing.exchange(true))
        writeReport(signalNumber);
    errno = savedError;
    // Ends the process with the same signal once this handler returns (a fault recurs at once).
    ::raise(signalNumber);
}

QByteArray quoted(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

bool copyInto(char* destination, std::size_t capacity, const QByteArray& bytes)
{
    if (std::size_t(bytes.size()) + 1 > capacity)
        return false;
    std::memcpy(destination, bytes.constData(), std::size_t(bytes.size()));
    destination[bytes.size()] = '\0';
    return true;
}

} // namespace

FatalSignalReports::FatalSignalReports(QString folder, Identity identity)
    : m_folder(std::move(folder)), m_identity(std::move(identity))
{
}

FatalSignalReports::~FatalSignalReports()
{
    uninstall();
}

void FatalSignalReports::install()
{
    const FatalSignalReports* expected = nullptr;
    if (!g_owner.compare_exchange_strong(expected, this))
        return;
    m_installed = true;
    try {
        FileSystem::createFolders(m_folder);
    } catch (const std::exception&) {
        // Without a folder the open() of a crash fails and nothing is written.
    }
    const QDateTime started = QDateTime::currentDateTimeUtc();
    const QString name = kReportPrefix + QString::number(::getpid()) + u'-'
        + QString::number(started.toMSecsSinceEpoch()) + kReportSuffix;
    const QByteArray head = "{\n  \"source\": \"fatal-signal\",\n  \"processID\": " + QByteArray::number(::getpid())
        + ",\n  \"appVersion\": " + quoted(m_identity.appVersion) + ",\n  \"build\": " + quoted(m_identity.build)
        + ",\n  \"operatingSystem\": " + quoted(m_identity.operatingSystem) + ",\n  \"timeStampBegin\": "
        + QByteArray::number(double(started.toMSecsSinceEpoch()) / 1000.0, 'f', 3) + ",\n  ";
    const bool prepared = copyInto(g_scene.reportPath, sizeof g_scene.reportPath, QFile::encodeName(m_folder + u'/' + name))
        && copyInto(g_scene.partialPath, sizeof g_scene.partialPath,
                    QFile::encodeName(m_folder + QStringLiteral("/.") + name + kPartialSuffix))
        && copyInto(g_scene.head, sizeof g_scene.head, head);
    if (!prepared)
        return; // a path too long for the scene: crashes go unreported rather than cut short
    g_scene.headLength = std::size_t(head.size());

    // The first call of backtrace() loads its unwinder, which allocates: done now, not while dying.
    void* warmUp[2];
    ::backtrace(warmUp, 2);

    stack_t stack{};
    stack.ss_sp = g_scene.alternateStack;
    stack.ss_size = sizeof g_scene.alternateStack;
    g_scene.stackReplaced = ::sigaltstack(&stack, &g_scene.previousStack) == 0;

    struct sigaction action {};
    action.sa_handler = &onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    for (std::size_t index = 0; index < std::size(kFatalSignals); ++index)
        ::sigaction(kFatalSignals[index], &action, &g_scene.previous[index]);
    g_writing.store(false);
    g_armed.store(true);
}

void FatalSignalReports::uninstall()
{
    if (!m_installed)
        return;
    m_installed = false;
    if (g_armed.exchange(false)) {
        for (std::size_t index = 0; index < std::size(kFatalSignals); ++index)
            ::sigaction(kFatalSignals[index], &g_scene.previous[index], nullptr);
        if (g_scene.stackReplaced)
            ::sigaltstack(&g_scene.previousStack, nullptr);
        g_scene.stackReplaced = false;
    }
    g_owner.store(nullptr);
}

void FatalSignalReports::takeWaiting(const std::function<bool(const DiagnosticPayload&)>& keep) const
{
    struct Waiting {
        QString path;
        DiagnosticPayload payload;
    };
    std::vector<Waiting> waiting;
    for (const QString& name : FileSystem::entryNames(m_folder).value_or(QStringList())) {
        const QString path = m_folder + u'/' + name;
        if (name.startsWith(u'.' + kReportPrefix) && name.endsWith(kPartialSuffix)) {
            try {
                FileSystem::remove(path);
            } catch (const std::exception&) {
            }
            continue;
        }
        if (!name.startsWith(kReportPrefix) || !name.endsWith(kReportSuffix)
            || FileSystem::entryType(path) != FileSystem::EntryType::regularFile)
            continue;
        try {
            const QByteArray bytes = FileSystem::readFile(path, kReportReadLimit, FileSystem::FinalLink::refuse);
            const QJsonValue end = QJsonDocument::fromJson(bytes).object().value(QStringLiteral("timeStampEnd"));
            const std::optional<QDateTime> modified = FileSystem::modificationDate(path);
            const double seconds = end.isDouble() ? end.toDouble()
                : modified                        ? double(modified->toMSecsSinceEpoch()) / 1000.0
                                                  : 0;
            waiting.push_back({path, {seconds, bytes}});
        } catch (const std::exception&) {
            // Unreadable now: it waits for the next run.
        }
    }
    std::ranges::stable_sort(waiting, {}, [](const Waiting& entry) { return entry.payload.timeStampEnd; });
    for (const Waiting& entry : waiting) {
        if (!keep(entry.payload))
            continue;
        try {
            FileSystem::remove(entry.path);
        } catch (const std::exception&) {
            // Kept twice rather than lost: the next run hands it over again.
        }
    }
}

} // namespace qv
