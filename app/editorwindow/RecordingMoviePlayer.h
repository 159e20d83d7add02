#pragma once

#include <functional>

class QWidget;

namespace qv {

// The player of the recording playback window: the movie's picture with its own controls, the
// playhead, and seeking to an exact moment. MediaMoviePlayer plays real movies; tests stand in
// their own. GUI thread only.
class RecordingMoviePlayer {
public:
    virtual ~RecordingMoviePlayer() = default;

    // The picture with its play and position controls, made once and owned by whoever shows it.
    virtual QWidget* takeView() = 0;
    // The playhead in seconds; not finite while the movie is not loaded.
    virtual double currentTime() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    // Moves the playhead to `seconds` exactly and then calls `completion` once, on a later turn,
    // with whether the seek reached its time.
    virtual void seek(double seconds, std::function<void(bool finished)> completion) = 0;

    // Whether the movie turned out not to be playable (missing, damaged or of an unknown kind);
    // `onFailure` is called when that is found out after it was set.
    virtual bool hasFailed() const = 0;
    std::function<void()> onFailure;
};

} // namespace qv
