#pragma once

#include "JsonValue.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace qv {

struct RecordingAssetInspection;

// One measurement during a soak.
struct RecordingSoakSample {
    double elapsed = 0; // seconds since sampling began, never above the requested duration
    std::int64_t fileSizeBytes = 0; // of the movie; 0 when it cannot be read
    std::int64_t peakResidentMemoryBytes = 0; // of the process so far; 0 when it cannot be read
    std::optional<std::int64_t> availableCapacityBytes{}; // free space of the movie's volume
};

// The outcome of a soak, written as JSON (keys as the fields, an absent optional left out).
struct RecordingSoakReport {
    double requestedDuration = 0;
    double recorderDuration = 0;
    double assetDuration = 0;
    std::int64_t fileSizeBytes = 0;
    int sampleCount = 0;
    double sampledDuration = 0; // the last sample's elapsed time
    int fileGrowthSampleCount = 0; // neighbouring samples between which the movie grew
    std::int64_t maximumObservedFileSizeBytes = 0;
    std::int64_t peakResidentMemoryBytes = 0;
    std::optional<std::int64_t> minimumAvailableCapacityBytes{};
    bool isPlayable = false;
    bool hasVideoTrack = false;
    bool passed = false;
    std::optional<QString> error{};

    static inline const QString requirementsNotMet =
        QStringLiteral("Recording did not meet duration or playability requirements.");

    // The shortest recording that passes: the requested time less 2% of it, at least 1 s and at
    // most 5 s less, and never below 0.
    static double minimumDuration(double requestedDuration);

    // A finished soak: passes when the movie plays, has a video track and bytes, and both the
    // recorder and the movie reached the minimum duration.
    static RecordingSoakReport finished(double requestedDuration, double recorderDuration,
                                        const RecordingAssetInspection& inspection,
                                        const std::vector<RecordingSoakSample>& samples);
    // A soak that went wrong, with the failure's description and the movie's present size.
    static RecordingSoakReport failed(double requestedDuration, const QString& error, std::int64_t fileSizeBytes,
                                      const std::vector<RecordingSoakSample>& samples);

    json::Value toJson() const;
    // "Recording soak passed: requested 3600.0s, asset 3599.5s, …" without the line feed.
    QString summary() const;
};

} // namespace qv
