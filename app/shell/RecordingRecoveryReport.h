#pragma once

#include "JsonValue.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace qv {

struct RecordingAssetInspection;

// The outcome of checking a movie left by a cut-off recording, written as JSON (keys as the
// fields, an absent optional left out).
struct RecordingRecoveryReport {
    double expectedDuration = 0;
    double assetDuration = 0;
    double tailLoss = 0; // seconds missing at the end
    double maximumTailLoss = 0;
    std::int64_t fileSizeBytes = 0;
    bool isPlayable = false;
    bool hasVideoTrack = false;
    bool passed = false;
    std::optional<QString> error{};

    static inline const QString tailLossExceeded = QStringLiteral("Recovered recording exceeded the allowed tail loss.");

    // Passes when the movie plays, has a video track, bytes and a length, and lacks no more than
    // the allowed time at its end.
    static RecordingRecoveryReport inspected(double expectedDuration, double maximumTailLoss,
                                             const RecordingAssetInspection& inspection);
    // A movie that could not be read: all of it counts as lost.
    static RecordingRecoveryReport unreadable(double expectedDuration, double maximumTailLoss, const QString& error);

    json::Value toJson() const;
    // "Recording recovery passed: asset 8.5s, tail loss 1.5s" without the line feed; never the error.
    QString summary() const;
};

} // namespace qv
