#pragma once

#include "CaptureTarget.h"
#include "CaptureWindowSelection.h"
#include "RecordingError.h"
#include "RecordingSource.h"
#include "ScreenSource.h"
#include "VideoTimeline.h"
#include "WindowSystem.h"

#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace qv {

class MovieWriter;

// Records the screen (a window, a display or a region, with the pointer, without the program's
// own windows) into one movie: H.264 at 30 frames a second at most, sized and paced by the rules of
// RecordingSizing. Pausing leaves no gap in the movie. Frames arrive on the stream's worker
// "app.quillora.video"; one lock guards the state shared with the caller's thread.
//
// One recorder writes one movie: start, any number of pause/resume, finish. A movie that cannot be
// finished is deleted; the recorder never deletes anything but a regular file at its output path.
class ScreenVideoRecorder {
public:
    struct Result {
        double duration = 0; // seconds: the movie time of the last frame written
        // Why the movie stops short of the recording's end: writing failed there, and the movie
        // holds what was written before.
        std::optional<QString> cutShortBy;
    };
    // Told, on the stream's worker, why the movie can no longer be written.
    using WritingFailed = std::function<void(const QString& reason)>;

    explicit ScreenVideoRecorder(QString outputPath, ScreenSource& source = ScreenSource::system(),
                                 const WindowSystem& windows = WindowSystem::system());
    ~ScreenVideoRecorder();
    ScreenVideoRecorder(const ScreenVideoRecorder&) = delete;
    ScreenVideoRecorder& operator=(const ScreenVideoRecorder&) = delete;

    const QString& outputPath() const { return m_outputPath; }

    // Returns once the stream runs. Throws RecordingError (noDisplay, noWindow, cannotAddWriterInput,
    // writerFailed) or ScreenSourceError; a failed start leaves no movie behind.
    void start(CaptureTarget target, const std::optional<CaptureWindowSelection>& selectedWindow,
               const std::optional<QRectF>& region);
    // Never fail; callable from any thread.
    void pause();
    void resume();
    // `failed` is called once, on the stream's worker, when writing the movie fails while it
    // records (a full disk, say); the frames after that are dropped.
    void whenWritingFails(WritingFailed failed);
    // Stops the stream and closes the movie. Throws RecordingError::noFrames (or the stream's own
    // reason when it ended by itself) when nothing was written, RecordingError::writerFailed when
    // the movie cannot be closed and nothing of it can be played; the file is deleted in both
    // cases. A movie whose writing failed after part of it was saved keeps that part (its duration
    // read back from the file) and says why in `cutShortBy`.
    Result finish();

    // The bit rate a capture of that target would record at, for the storage check before it
    // starts; 24,000,000 when it cannot be told.
    static std::int64_t estimatedBitRate(CaptureTarget target, const std::optional<CaptureWindowSelection>& selectedWindow,
                                         const std::optional<QRectF>& region,
                                         ScreenSource& source = ScreenSource::system(),
                                         const WindowSystem& windows = WindowSystem::system());

private:
    void receive(const QImage& picture, std::chrono::nanoseconds presentationTime);
    void stopped(const QString& reason);
    // Stops the stream and waits until its worker hands over no frame any more.
    void stopStream();

    const QString m_outputPath;
    ScreenSource& m_source;
    const WindowSystem& m_windows;
    // Used only by the worker while the stream runs, then by finish().
    std::unique_ptr<MovieWriter> m_writer;
    std::mutex m_lock; // guards what follows
    std::unique_ptr<ScreenStream> m_stream;
    bool m_hasWriter = false;
    VideoTimeline m_timeline;
    std::optional<QString> m_stoppedReason;
    WritingFailed m_writingFailed;
    bool m_writingFailureTold = false;
};

} // namespace qv
