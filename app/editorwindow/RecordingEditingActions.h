#pragma once

#include "RecordingFrameExtractor.h"

#include <functional>

namespace qv {

// How the recording playback window reaches the guide it edits: whether each edit button may be
// pressed, and the edits themselves. An edit that is refused or fails throws an Error whose
// description the window shows.
struct RecordingEditingActions {
    std::function<bool()> canReplace;
    std::function<bool()> canSplit;
    std::function<bool()> canMerge;
    std::function<void(const ExtractedRecordingFrame&)> onAdd;
    std::function<void(const ExtractedRecordingFrame&)> onReplace;
    std::function<void(const ExtractedRecordingFrame&)> onSplit;
    std::function<void()> onMerge;
};

} // namespace qv
