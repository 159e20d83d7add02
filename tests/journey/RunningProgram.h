#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace qv::test {

// The quillora executable as a new user starts it on the test's desktop: a home of its own with
// nothing of the program in it, a temporary folder of its own (`.cache/tmp` in the home), English
// texts, accessibility on. What it writes to its error output
// is kept in a file beside the home, for the reasons of a failure. The environment's
// QV_QUILLORA_EXECUTABLE, when set, names another build of it to start.
class RunningProgram {
public:
    // Whether it is started with a probe that counts the bytes its heap holds in use.
    enum class HeapProbe { off, on };

    RunningProgram(const QString& home, const QString& errorLog, const QStringList& arguments = {},
                   HeapProbe heapProbe = HeapProbe::off);
    // Started with its text recognition held back while the file `textRecognitionGate` exists.
    static std::unique_ptr<RunningProgram> withTextRecognitionGate(const QString& home, const QString& errorLog,
                                                                   const QString& textRecognitionGate);
    // Started with a probe of the tests preloaded (`probe`, a library), which reads the setting
    // `variable`.
    static std::unique_ptr<RunningProgram> withProbe(const QString& home, const QString& errorLog, const QString& probe,
                                                     const QString& variable, const QString& value);
    // Started for a user whose system languages are `languages`, in order, as LANGUAGE names them
    // ("en:zh_CN:ja"): the program speaks the first of them it has texts in.
    static std::unique_ptr<RunningProgram> withSystemLanguages(const QString& home, const QString& errorLog,
                                                               const QString& languages);
    // Kills it when it is still running.
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 processID() const { return m_process.processId(); }
    // The memory it holds now, in bytes.
    std::optional<qint64> residentBytes() const;
    // The most memory it has held at once so far (the kernel's high-water mark), in bytes.
    std::optional<qint64> peakResidentBytes() const;
    // The bytes its heap holds in use, as its probe counted them in the last quarter second: none
    // without the probe or before its first count.
    std::optional<qint64> liveHeapBytes() const;
    // Ends it as a desktop session does (SIGTERM) and waits for its end: whether it ended in order,
    // with status 0.
    bool endInOrder(std::chrono::milliseconds timeout);
    // Waits for it to end on its own: whether it ended in time, with status 0.
    bool endsOnItsOwn(std::chrono::milliseconds timeout);
    // Asks its window with that title to close, as a window manager's close button does; false when
    // it shows no such window.
    bool closeWindow(const QString& title) const;
    // Minimises its window with that title, or brings it back, as a window manager does; false
    // when it has no such window.
    bool minimiseWindow(const QString& title, bool minimised) const;
    // The last lines of its error output.
    QString errorOutputTail() const;

private:
    RunningProgram(const QString& home, const QString& errorLog, const QStringList& arguments,
                   const QProcessEnvironment& extra);
    std::optional<quint32> windowTitled(const QString& title, bool onScreenOnly) const;

    QProcess m_process;
    QString m_errorLog;
    QString m_liveHeapFile; // written by the probe; empty without it
};

} // namespace qv::test
