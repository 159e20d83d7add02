#include "ScreenVideoRecorder.h"

#include "linux/MovieFrameReader.h"
#include "linux/MovieWriter.h"

#include <QCoreApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

namespace qv {

namespace {

// Removes a regular file at the path; a folder, a link or anything else stays.
void removeRegularFile(const QString& path)
{
    const QByteArray name = path.toLocal8Bit();
    struct stat status {};
    if (lstat(name.constData(), &status) == 0 && S_ISREG(status.st_mode))
        ::unlink(name.constData());
}

} // namespace

ScreenVideoRecorder::ScreenVideoRecorder(QString outputPath, ScreenSource& source, const WindowSystem& windows)
    : m_outputPath(std::move(outputPath))
    , m_source(source)
    , m_windows(windows)
{
}

ScreenVideoRecorder::~ScreenVideoRecorder()
{
    stopStream();
    // A recording never finished is not a movie: the writer deletes it.
    m_writer.reset();
}

void ScreenVideoRecorder::stopStream()
{
    std::unique_ptr<ScreenStream> stream;
    {
        const std::lock_guard guard(m_lock);
        stream = std::move(m_stream);
    }
    // Outside the lock, which the stream's last frame may be waiting for.
    if (stream)
        stream->stop();
}

void ScreenVideoRecorder::start(CaptureTarget target, const std::optional<CaptureWindowSelection>& selectedWindow,
                                const std::optional<QRectF>& region)
{
    removeRegularFile(m_outputPath);

    ShareableContent content;
    content.displays = m_source.displays();
    for (WindowInfo& window : m_windows.windows()) {
        if (window.isOnScreen)
            content.windows.push_back(std::move(window));
    }
    if (const auto front = m_windows.frontmostWindow(); front && front->processID != 0)
        content.frontmostProcessID = front->processID;
    content.ownProcessID = qint32(QCoreApplication::applicationPid());
    content.pointer = m_source.pointerLocation();
    content.mainDisplayID = m_source.mainDisplayID();
    const RecordingSource source = RecordingSizing::source(
        target, selectedWindow ? std::optional(selectedWindow->id) : std::nullopt, region, content);

    const QSize size = RecordingSizing::outputDimensions(source.pointSize(), source.scale);
    auto writer = std::make_unique<MovieWriter>(
        m_outputPath, MovieWriter::Settings{.size = size, .bitRate = RecordingSizing::bitRate(size)});

    StreamRequest request;
    request.area = screenPixels(source.frame, source.scale);
    request.window = source.window;
    request.framesPerSecond = 30;
    request.showsPointer = true;
    request.workerName = QStringLiteral("app.quillora.video");
    {
        const std::lock_guard guard(m_lock);
        m_writer = std::move(writer);
        m_hasWriter = true;
    }
    try {
        auto stream = m_source.startStream(
            request, [this](const QImage& picture, std::chrono::nanoseconds time) { receive(picture, time); },
            [this](const QString& reason) { stopped(reason); });
        const std::lock_guard guard(m_lock);
        m_stream = std::move(stream);
    } catch (...) {
        const std::lock_guard guard(m_lock);
        m_writer->cancel();
        m_writer.reset();
        m_hasWriter = false;
        throw;
    }
}

void ScreenVideoRecorder::receive(const QImage& picture, std::chrono::nanoseconds presentationTime)
{
    std::optional<std::chrono::nanoseconds> outputTime;
    {
        const std::lock_guard guard(m_lock);
        if (!m_hasWriter)
            return;
        outputTime = m_timeline.admit(presentationTime);
    }
    // The writer belongs to this worker while the stream runs; encoding needs no lock.
    if (!outputTime)
        return;
    if (!m_writer->append(picture, *outputTime)) {
        const QString failure = m_writer->failure();
        WritingFailed tell;
        {
            const std::lock_guard guard(m_lock);
            if (!failure.isEmpty() && !std::exchange(m_writingFailureTold, true))
                tell = m_writingFailed;
        }
        if (tell)
            tell(failure);
        return;
    }
    const std::lock_guard guard(m_lock);
    m_timeline.appended(presentationTime, *outputTime);
}

void ScreenVideoRecorder::whenWritingFails(WritingFailed failed)
{
    const std::lock_guard guard(m_lock);
    m_writingFailed = std::move(failed);
}

void ScreenVideoRecorder::stopped(const QString& reason)
{
    const std::lock_guard guard(m_lock);
    m_stoppedReason = reason;
}

void ScreenVideoRecorder::pause()
{
    const std::lock_guard guard(m_lock);
    m_timeline.pause();
}

void ScreenVideoRecorder::resume()
{
    const std::lock_guard guard(m_lock);
    m_timeline.resume();
}

ScreenVideoRecorder::Result ScreenVideoRecorder::finish()
{
    // After this no frame is handled any more.
    stopStream();
    std::unique_ptr<MovieWriter> writer;
    bool hasFrames = false;
    std::chrono::nanoseconds lastOutputTime{0};
    std::optional<QString> stoppedReason;
    {
        const std::lock_guard guard(m_lock);
        writer = std::move(m_writer);
        m_hasWriter = false;
        hasFrames = m_timeline.hasFrames();
        lastOutputTime = m_timeline.lastOutputTime();
        stoppedReason = m_stoppedReason;
    }
    if (!writer)
        throw RecordingError::noFrames();
    if (!hasFrames) {
        writer->cancel();
        if (stoppedReason)
            throw ScreenSourceError(*stoppedReason);
        throw RecordingError::noFrames();
    }
    if (const std::optional<QString> failure = writer->finish()) {
        // What reached the file before the failure, as a player will find it.
        double saved = 0;
        try {
            saved = MovieFrameReader(m_outputPath).duration();
        } catch (const MovieReadError&) {
        }
        if (!(std::isfinite(saved) && saved > 0)) {
            removeRegularFile(m_outputPath);
            throw RecordingError::writerFailed(*failure);
        }
        return Result{saved, failure};
    }
    const double duration = std::chrono::duration<double>(lastOutputTime).count();
    return Result{std::isfinite(duration) && duration > 0 ? duration : 0, std::nullopt};
}

std::int64_t ScreenVideoRecorder::estimatedBitRate(CaptureTarget target,
                                                   const std::optional<CaptureWindowSelection>& selectedWindow,
                                                   const std::optional<QRectF>& region, ScreenSource& source,
                                                   const WindowSystem& windows)
{
    std::optional<QRectF> windowFrame;
    if (selectedWindow)
        windowFrame = selectedWindow->currentFrame(windows);
    return RecordingSizing::estimatedBitRate(target, windowFrame, region, source.displays(), source.pointerLocation(),
                                             source.mainDisplayID());
}

} // namespace qv
