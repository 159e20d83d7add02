#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>

class QProcess;

namespace qv::test {

// A program a test starts and stops again. It runs in its own process group, so that stopping it
// also stops whatever it started itself (for example the bus of the accessibility launcher), and it
// is sent SIGTERM when the test process dies without stopping it. The kernel ties that signal to the
// starting thread, so start services from the main thread.
class ServiceProcess {
public:
    ServiceProcess();
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // Starts the program; `input` is written to its standard input, which is then closed.
    bool start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
               const QByteArray& input = {});
    // The next line of standard output, waiting at most `timeout`.
    std::optional<QString> readLine(std::chrono::milliseconds timeout);
    bool isRunning() const;
    // Stops the whole process group: SIGTERM, then SIGKILL after a deadline.
    void stop();
    // Why it failed to start or stopped early: the program's name and the end of its error output.
    QString failure() const;

private:
    std::unique_ptr<QProcess> m_process;
    QString m_program;
};

// An X server of its own (Xvfb) on a free display number.
class PrivateXServer {
public:
    explicit PrivateXServer(const QStringList& extraArguments = {});
    bool isRunning() const { return !m_display.isEmpty(); }
    // ":N"
    QString display() const { return m_display; }
    // Why it could not start (for a visible skip).
    QString failure() const { return m_failure; }

private:
    ServiceProcess m_process;
    QString m_display;
    QString m_failure;
};

// A D-Bus session bus of its own that activates no services: only what a test starts itself is on it.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    bool isRunning() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    QString failure() const { return m_failure; }
    // A folder of the bus's own, mode 0700, for the runtime files of the services started on it.
    QString runtimeFolder() const;
    // Waits until `name` has an owner on the bus (`owned`) or has none.
    bool waitForName(const QString& name, bool owned, std::chrono::milliseconds timeout) const;
    // The environment of a service started on this bus: the test's own plus the bus address.
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_folder;
    ServiceProcess m_process;
    QString m_address;
    QString m_failure;
};

// The one private session bus of a test process whose libraries keep a single session-bus connection
// per process (libsecret): made on first use and named in DBUS_SESSION_BUS_ADDRESS, stopped after the
// last test, its folder with it.
PrivateSessionBus& processSessionBus();

// Whether a program is installed (found on PATH or given as an existing executable path).
bool hasProgram(const QString& program);

// Why a test that records other programs cannot run: the ones of them that are not installed, or
// empty when every one is. scripts/install-deps.sh --tests installs those the distribution offers.
QString missingProgramsReason(const QStringList& programs);

} // namespace qv::test
