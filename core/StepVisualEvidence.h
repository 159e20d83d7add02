#pragma once

#include "Json.h"

#include <QString>

#include <optional>

namespace qv {

// Whether an evidence frame came from the movie or from the live frame buffer.
enum class VisualEvidenceSource { recording, liveBuffer };

template <>
struct EnumText<VisualEvidenceSource> {
    static constexpr std::array cases{std::pair{VisualEvidenceSource::recording, "recording"},
                                      std::pair{VisualEvidenceSource::liveBuffer, "liveBuffer"}};
};

// One frame kept as evidence of a step. The constructor clamps the confidence; the reader takes
// the numbers exactly as stored.
struct VisualEvidenceFrame {
    QString fileName;     // the PNG in the session's evidence folder
    double recordingTime; // seconds on the recording's timeline, not clamped
    VisualEvidenceSource source;
    double confidence;

    VisualEvidenceFrame(QString fileName, double recordingTime, VisualEvidenceSource source, double confidence);

    static VisualEvidenceFrame fromJson(const json::Value& value, const json::CodingPath& path = {});
    json::Value toJson() const;

    bool operator==(const VisualEvidenceFrame&) const = default;
};

// Up to three frames around a step's action: just before, just after, and once the screen settled.
struct StepVisualEvidence {
    std::optional<VisualEvidenceFrame> before{};
    std::optional<VisualEvidenceFrame> after{};
    std::optional<VisualEvidenceFrame> stable{};

    static StepVisualEvidence fromJson(const json::Value& value, const json::CodingPath& path = {});
    json::Value toJson() const;

    bool operator==(const StepVisualEvidence&) const = default;
};

} // namespace qv
