#include "RecordingSoakAppDelegate.h"

#include "AtomicFile.h"
#include "FileSystem.h"
#include "RecordingCommandLine.h"
#include "ScreenVideoRecorder.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iostream>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace qv {

namespace {

class ScreenRecorder final : public RecordingSoakAppDelegate::Recorder {
public:
    explicit ScreenRecorder(const QString& moviePath) : m_recorder(moviePath) {}
    void start() override { m_recorder.start(CaptureTarget::fullScreen, std::nullopt, std::nullopt); }
    double finish() override { return m_recorder.finish().duration; }

private:
    ScreenVideoRecorder m_recorder;
};

// Seconds as a timer's delay; an endless soak waits a century at a time.
Scheduler::Duration delay(double seconds)
{
    constexpr double century = 100 * 365.25 * 24 * 3600;
    return std::chrono::duration_cast<Scheduler::Duration>(
        std::chrono::duration<double>(std::clamp(seconds, 0.0, century)));
}

std::int64_t peakResidentMemoryBytes()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return std::int64_t(usage.ru_maxrss) * 1024; // Linux counts kibibytes
}

std::optional<std::int64_t> availableCapacityBytes(const QString& folder)
{
    struct statvfs volume {};
    if (statvfs(folder.toLocal8Bit().constData(), &volume) != 0)
        return std::nullopt;
    return std::int64_t(volume.f_bavail) * std::int64_t(volume.f_frsize);
}

} // namespace

std::unique_ptr<RecordingSoakAppDelegate::Recorder> RecordingSoakAppDelegate::screenRecorder(const QString& moviePath)
{
    return std::make_unique<ScreenRecorder>(moviePath);
}

RecordingSoakAppDelegate::RecordingSoakAppDelegate(RecordingSoakArguments arguments, Scheduler& scheduler,
                                                   RecorderFactory makeRecorder, Inspector inspect)
    : m_arguments(std::move(arguments))
    , m_scheduler(scheduler)
    , m_makeRecorder(std::move(makeRecorder))
    , m_inspect(std::move(inspect))
    , m_passedOutput(&std::cout)
    , m_failedOutput(&std::cerr)
{
}

RecordingSoakAppDelegate::~RecordingSoakAppDelegate() = default;

void RecordingSoakAppDelegate::setOutput(std::ostream& passed, std::ostream& failed)
{
    m_passedOutput = &passed;
    m_failedOutput = &failed;
}

double RecordingSoakAppDelegate::samplingInterval(double duration)
{
    return std::min(std::max(duration / 20, 0.25), 5.0);
}

void RecordingSoakAppDelegate::applicationDidFinishLaunching()
{
    const QString& movie = m_arguments.videoPath;
    try {
        m_recorder = m_makeRecorder(movie);
        FileSystem::createFolders(QFileInfo(movie).path());
        // An earlier movie goes; a folder given by mistake is never deleted.
        switch (FileSystem::entryType(movie)) {
        case FileSystem::EntryType::directory:
            throw FileError(QStringLiteral("Recording into a folder"), movie, EISDIR);
        case FileSystem::EntryType::regularFile:
        case FileSystem::EntryType::symbolicLink:
            ::unlink(movie.toLocal8Bit().constData());
            break;
        case FileSystem::EntryType::missing:
        case FileSystem::EntryType::other:
            break;
        }
        m_recorder->start();
    } catch (const std::exception& error) {
        fail(QString::fromUtf8(error.what()));
        return;
    }
    if (m_arguments.forceExitAfter) {
        // An abrupt end in the middle of a recording: no sample, no report, the movie as it is.
        m_timer = m_scheduler.schedule(delay(*m_arguments.forceExitAfter), [] { ::kill(::getpid(), SIGKILL); });
        return;
    }
    m_samplingStart = m_scheduler.now();
    recordSample(0);
    sampleUntilDone();
}

double RecordingSoakAppDelegate::elapsedSeconds() const
{
    return std::chrono::duration<double>(m_scheduler.now() - m_samplingStart).count();
}

void RecordingSoakAppDelegate::sampleUntilDone()
{
    const double duration = m_arguments.duration;
    const double remaining = duration - elapsedSeconds();
    if (!(remaining > 0)) {
        finishRecording();
        return;
    }
    m_timer = m_scheduler.schedule(delay(std::min(remaining, samplingInterval(duration))), [this, duration] {
        recordSample(std::min(duration, elapsedSeconds()));
        sampleUntilDone();
    });
}

void RecordingSoakAppDelegate::recordSample(double elapsed)
{
    m_samples.push_back({.elapsed = elapsed,
                         .fileSizeBytes = fileSize(),
                         .peakResidentMemoryBytes = peakResidentMemoryBytes(),
                         .availableCapacityBytes = availableCapacityBytes(QFileInfo(m_arguments.videoPath).path())});
}

void RecordingSoakAppDelegate::finishRecording()
{
    try {
        const double recorderDuration = m_recorder->finish();
        const RecordingSoakReport report = RecordingSoakReport::finished(
            m_arguments.duration, recorderDuration, m_inspect(m_arguments.videoPath), m_samples);
        RecordingCommandLine::writeReport(m_arguments.reportPath, report.toJson());
        print(report);
    } catch (const std::exception& error) {
        // A report that cannot be written makes even a passing soak a failure.
        fail(QString::fromUtf8(error.what()));
        return;
    }
    Q_EMIT finished();
}

void RecordingSoakAppDelegate::fail(const QString& error)
{
    const RecordingSoakReport report = RecordingSoakReport::failed(m_arguments.duration, error, fileSize(), m_samples);
    try {
        RecordingCommandLine::writeReport(m_arguments.reportPath, report.toJson());
    } catch (const std::exception&) {
        // The summary line still says what went wrong.
    }
    print(report);
    Q_EMIT finished();
}

std::int64_t RecordingSoakAppDelegate::fileSize() const
{
    const QFileInfo movie(m_arguments.videoPath);
    return movie.isFile() ? movie.size() : 0;
}

void RecordingSoakAppDelegate::print(const RecordingSoakReport& report)
{
    std::ostream& output = report.passed ? *m_passedOutput : *m_failedOutput;
    output << report.summary().toStdString() << '\n' << std::flush;
}

} // namespace qv
