#pragma once

namespace qv {

// What an editor window asks of its open recording playback window when the author selects
// another step: to re-evaluate its frame-edit buttons for the new step, and to move its playhead to
// the step's recording time.
class RecordingPlayer {
public:
    virtual ~RecordingPlayer() = default;
    virtual void refreshEditingAvailability() = 0;
    virtual void seek(double seconds, bool autoplay) = 0;
};

} // namespace qv
