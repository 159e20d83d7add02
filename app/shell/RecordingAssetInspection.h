#pragma once

#include <QString>

#include <cstdint>

namespace qv {

// What one look at a recorded movie finds, for the soak and the validation mode.
struct RecordingAssetInspection {
    std::int64_t fileSizeBytes = 0; // 0 when the size cannot be read
    bool isPlayable = false;        // its last picture decodes
    bool hasVideoTrack = false;
    double duration = 0; // seconds; NaN when the movie does not tell

    // Throws MovieReadError, in the media library's words, for a file that is missing, unreadable or
    // not a movie.
    static RecordingAssetInspection inspect(const QString& path);
};

} // namespace qv
