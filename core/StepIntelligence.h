#pragma once

#include "Json.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace qv {

// Whose work a step's texts and skip decision (or a session's name) are; the author's work is never
// replaced by a later plan.
enum class IntelligenceSource { local, cloud, author };

// What a planning decision was based on.
enum class IntelligenceEvidenceSource {
    capturedAction,
    accessibility,
    visualSample,
    visualDifference,
    temporalFrames,
    modelInference,
    author,
};

// A step's place in the task's flow, as a planner judged it.
enum class StepFlowRelationKind { starts, continues, duplicates, navigationFor, doesNotAdvance };

template <>
struct EnumText<IntelligenceSource> {
    static constexpr std::array cases{std::pair{IntelligenceSource::local, "local"},
                                      std::pair{IntelligenceSource::cloud, "cloud"},
                                      std::pair{IntelligenceSource::author, "author"}};
};

template <>
struct EnumText<IntelligenceEvidenceSource> {
    static constexpr std::array cases{
        std::pair{IntelligenceEvidenceSource::capturedAction, "capturedAction"},
        std::pair{IntelligenceEvidenceSource::accessibility, "accessibility"},
        std::pair{IntelligenceEvidenceSource::visualSample, "visualSample"},
        std::pair{IntelligenceEvidenceSource::visualDifference, "visualDifference"},
        std::pair{IntelligenceEvidenceSource::temporalFrames, "temporalFrames"},
        std::pair{IntelligenceEvidenceSource::modelInference, "modelInference"},
        std::pair{IntelligenceEvidenceSource::author, "author"},
    };
};

template <>
struct EnumText<StepFlowRelationKind> {
    static constexpr std::array cases{std::pair{StepFlowRelationKind::starts, "starts"},
                                      std::pair{StepFlowRelationKind::continues, "continues"},
                                      std::pair{StepFlowRelationKind::duplicates, "duplicates"},
                                      std::pair{StepFlowRelationKind::navigationFor, "navigationFor"},
                                      std::pair{StepFlowRelationKind::doesNotAdvance, "doesNotAdvance"}};
};

struct StepFlowRelation {
    StepFlowRelationKind kind;
    std::optional<QUuid> relatedStepID{}; // the step duplicated, navigated towards or continued

    static StepFlowRelation fromJson(const json::Value& value, const json::CodingPath& path = {});
    json::Value toJson() const;

    bool operator==(const StepFlowRelation&) const = default;
};

// Planning metadata of a step. The constructor and the reader clamp the confidence and normalise
// the evidence sources; assigning a field directly does neither.
struct StepIntelligence {
    IntelligenceSource source;
    double confidence;
    std::optional<QString> reason; // display text for the author, shown as it stands
    std::optional<QString> actionTarget;
    std::optional<QString> observedResult;
    std::optional<StepFlowRelation> flowRelation;
    std::vector<IntelligenceEvidenceSource> evidenceSources;

    StepIntelligence(IntelligenceSource source, double confidence, std::optional<QString> reason,
                     std::optional<QString> actionTarget, std::optional<QString> observedResult,
                     std::optional<StepFlowRelation> flowRelation,
                     std::vector<IntelligenceEvidenceSource> evidenceSources);

    // A copy that records an edit by the author: full confidence, the given reason (none drops the
    // old one), and `author` among the evidence sources.
    StepIntelligence attributedToAuthor(std::optional<QString> reason) const;

    static StepIntelligence fromJson(const json::Value& value, const json::CodingPath& path = {});
    json::Value toJson() const;

    bool operator==(const StepIntelligence&) const = default;
};

} // namespace qv
