#pragma once

#include "Json.h"

#include <QRectF>

#include <optional>
#include <vector>

namespace qv {

// What an action visibly did, as the outcome classifier judged it.
enum class OutcomeEvidenceKind { controlStateChanged, navigation, visualChange, noVisibleChange, inconclusive };

// Whether a classification compared accessibility descriptions or pictures.
enum class OutcomeEvidenceSource { accessibility, visual };

template <>
struct EnumText<OutcomeEvidenceKind> {
    static constexpr std::array cases{std::pair{OutcomeEvidenceKind::controlStateChanged, "controlStateChanged"},
                                      std::pair{OutcomeEvidenceKind::navigation, "navigation"},
                                      std::pair{OutcomeEvidenceKind::visualChange, "visualChange"},
                                      std::pair{OutcomeEvidenceKind::noVisibleChange, "noVisibleChange"},
                                      std::pair{OutcomeEvidenceKind::inconclusive, "inconclusive"}};
};

template <>
struct EnumText<OutcomeEvidenceSource> {
    static constexpr std::array cases{std::pair{OutcomeEvidenceSource::accessibility, "accessibility"},
                                      std::pair{OutcomeEvidenceSource::visual, "visual"}};
};

// The constructor clamps the ratio and the confidence and normalises the sources; the reader
// keeps everything exactly as stored.
struct StepOutcomeEvidence {
    OutcomeEvidenceKind kind;
    std::optional<QRectF> changedRegion; // in the coordinates its producer measured
    double changedPixelRatio;
    std::vector<OutcomeEvidenceSource> sources;
    double confidence;

    StepOutcomeEvidence(OutcomeEvidenceKind kind, std::optional<QRectF> changedRegion, double changedPixelRatio,
                        std::vector<OutcomeEvidenceSource> sources, double confidence);

    static StepOutcomeEvidence fromJson(const json::Value& value, const json::CodingPath& path = {});
    json::Value toJson() const;

    bool operator==(const StepOutcomeEvidence&) const = default;
};

} // namespace qv
