#include "HeadlessServices.h"

#include "TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace qv::test {

namespace {

constexpr int kStartTimeoutMs = 5000;
constexpr int kStopTimeoutMs = 5000;
constexpr std::chrono::seconds kReadyTimeout(10);

} // namespace

ServiceProcess::ServiceProcess() = default;

ServiceProcess::~ServiceProcess()
{
    stop();
}

bool ServiceProcess::start(const QString& program, const QStringList& arguments,
                           const QProcessEnvironment& environment, const QByteArray& input)
{
    stop();
    m_program = program;
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(program);
    m_process->setArguments(arguments);
    m_process->setProcessEnvironment(environment);
    const pid_t parent = ::getpid();
    m_process->setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        // A test process that dies without stopping its services (a sanitizer report, a timeout)
        // takes them with it instead of leaving them running.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
    });
    m_process->start();
    if (!m_process->waitForStarted(kStartTimeoutMs))
        return false;
    // The input is handed over before returning, not whenever the event loop next runs.
    if (!input.isEmpty() && (m_process->write(input) != input.size() || !m_process->waitForBytesWritten(kStartTimeoutMs)))
        return false;
    m_process->closeWriteChannel();
    return true;
}

std::optional<QString> ServiceProcess::readLine(std::chrono::milliseconds timeout)
{
    if (!m_process)
        return std::nullopt;
    QDeadlineTimer deadline(timeout);
    while (!m_process->canReadLine()) {
        if (deadline.hasExpired() || !m_process->waitForReadyRead(int(deadline.remainingTime())))
            return m_process->canReadLine() ? std::optional(QString::fromLocal8Bit(m_process->readLine()).trimmed())
                                            : std::nullopt;
    }
    return QString::fromLocal8Bit(m_process->readLine()).trimmed();
}

bool ServiceProcess::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

void ServiceProcess::stop()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    const pid_t group = pid_t(m_process->processId());
    ::kill(-group, SIGTERM);
    if (!m_process->waitForFinished(kStopTimeoutMs))
        ::kill(-group, SIGKILL);
    m_process->waitForFinished(kStopTimeoutMs);
    // Whatever the program started and left behind in its group.
    ::kill(-group, SIGKILL);
}

QString ServiceProcess::failure() const
{
    if (!m_process)
        return m_program + " was not started";
    if (m_process->error() == QProcess::FailedToStart)
        return m_program + " could not be started: " + m_process->errorString();
    const QByteArray errors = m_process->readAllStandardError().right(600).trimmed();
    return m_program + (isRunning() ? " did not get ready" : " stopped") + (errors.isEmpty() ? QString() : ": " + QString::fromLocal8Bit(errors));
}

PrivateXServer::PrivateXServer(const QStringList& extraArguments)
{
    if (!hasProgram("Xvfb")) {
        m_failure = "Xvfb is not installed";
        return;
    }
    // -displayfd picks a free display and writes its number once the server accepts connections.
    const QStringList arguments = QStringList{"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset"}
        + extraArguments;
    if (!m_process.start("Xvfb", arguments, QProcessEnvironment::systemEnvironment())) {
        m_failure = m_process.failure();
        return;
    }
    const auto number = m_process.readLine(kReadyTimeout);
    bool isNumber = false;
    if (number)
        number->toInt(&isNumber);
    if (!isNumber) {
        m_failure = m_process.failure();
        m_process.stop();
        return;
    }
    m_display = ":" + *number;
}

PrivateSessionBus::PrivateSessionBus()
{
    if (!hasProgram("dbus-daemon")) {
        m_failure = "dbus-daemon is not installed";
        return;
    }
    QDir(m_folder.path()).mkpath("runtime");
    QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // No <servicedir>: nothing is started on demand, so a service is present only when a test started it.
    const QString config = m_folder.filePath("session.conf");
    writeAll(config, QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                         .arg(m_folder.path())
                         .toUtf8());
    if (!m_process.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"},
                         QProcessEnvironment::systemEnvironment())) {
        m_failure = m_process.failure();
        return;
    }
    const auto address = m_process.readLine(kReadyTimeout);
    if (!address || !address->startsWith("unix:")) {
        m_failure = m_process.failure();
        m_process.stop();
        return;
    }
    m_address = *address;
}

QString PrivateSessionBus::runtimeFolder() const
{
    return m_folder.filePath("runtime");
}

bool PrivateSessionBus::waitForName(const QString& name, bool owned, std::chrono::milliseconds timeout) const
{
    const QString connectionName = "qv-test-" + QUuid::createUuid().toString(QUuid::Id128);
    bool found = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, connectionName);
        found = bus.isConnected() && waitUntil([&] { return bus.interface()->isServiceRegistered(name).value() == owned; }, timeout);
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return found;
}

QProcessEnvironment PrivateSessionBus::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
    environment.insert("XDG_RUNTIME_DIR", runtimeFolder());
    return environment;
}

namespace {

class ProcessSessionBusEnvironment : public ::testing::Environment {
public:
    PrivateSessionBus& bus()
    {
        if (!m_bus) {
            m_bus = std::make_unique<PrivateSessionBus>();
            if (m_bus->isRunning())
                qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toUtf8());
        }
        return *m_bus;
    }
    void TearDown() override { m_bus.reset(); }

private:
    std::unique_ptr<PrivateSessionBus> m_bus;
};

} // namespace

PrivateSessionBus& processSessionBus()
{
    // gtest owns the environment and tears it down after the last test.
    static auto* const environment = static_cast<ProcessSessionBusEnvironment*>(
        ::testing::AddGlobalTestEnvironment(new ProcessSessionBusEnvironment));
    return environment->bus();
}

bool hasProgram(const QString& program)
{
    if (program.contains('/'))
        return QFileInfo(program).isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QString missingProgramsReason(const QStringList& programs)
{
    QStringList missing;
    for (const QString& program : programs) {
        if (!hasProgram(program))
            missing.append(program);
    }
    if (missing.isEmpty())
        return {};
    return missing.join(QStringLiteral(", "))
        + QStringLiteral(" not installed: scripts/install-deps.sh --tests installs the recorded programs that the "
                         "distribution offers, and says which it lacks");
}

} // namespace qv::test
