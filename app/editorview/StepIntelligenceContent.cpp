#include "StepIntelligenceContent.h"

#include "DisplayName.h"
#include "QVLocalized.h"
#include "common/InspectorNumbers.h"

#include <QStringList>

namespace qv {

namespace {

QString flowKindText(StepFlowRelationKind kind)
{
    static constexpr std::array keys{
        std::pair{StepFlowRelationKind::starts, QVKey("intelligence.flow.starts")},
        std::pair{StepFlowRelationKind::continues, QVKey("intelligence.flow.continues")},
        std::pair{StepFlowRelationKind::duplicates, QVKey("intelligence.flow.duplicates")},
        std::pair{StepFlowRelationKind::navigationFor, QVKey("intelligence.flow.navigationFor")},
        std::pair{StepFlowRelationKind::doesNotAdvance, QVKey("intelligence.flow.doesNotAdvance")},
    };
    return localizedName(keys, kind);
}

QString evidenceText(IntelligenceEvidenceSource source)
{
    static constexpr std::array keys{
        std::pair{IntelligenceEvidenceSource::capturedAction, QVKey("intelligence.evidence.capturedAction")},
        std::pair{IntelligenceEvidenceSource::accessibility, QVKey("intelligence.evidence.accessibility")},
        std::pair{IntelligenceEvidenceSource::visualSample, QVKey("intelligence.evidence.visualSample")},
        std::pair{IntelligenceEvidenceSource::visualDifference, QVKey("intelligence.evidence.visualDifference")},
        std::pair{IntelligenceEvidenceSource::temporalFrames, QVKey("intelligence.evidence.temporalFrames")},
        std::pair{IntelligenceEvidenceSource::modelInference, QVKey("intelligence.evidence.modelInference")},
        std::pair{IntelligenceEvidenceSource::author, QVKey("intelligence.evidence.author")},
    };
    return localizedName(keys, source);
}

} // namespace

QString flowDescription(const StepFlowRelation& relation, const std::vector<CaptureStep>& steps)
{
    const QString text = flowKindText(relation.kind);
    if (relation.relatedStepID) {
        for (const CaptureStep& step : steps) {
            if (step.id == *relation.relatedStepID)
                return QVLocalized("intelligence.flow.related", text, step.title);
        }
    }
    return text;
}

std::optional<StepIntelligenceContent> stepIntelligenceContent(const CaptureStep& step,
                                                               const std::vector<CaptureStep>& steps)
{
    if (!step.intelligence)
        return std::nullopt;
    const StepIntelligence& intelligence = *step.intelligence;
    StepIntelligenceContent content;
    content.symbol = intelligence.source == IntelligenceSource::author ? QStringLiteral("person.fill")
                                                                       : QStringLiteral("sparkles");
    content.reason = intelligence.reason.value_or(QVLocalized("intelligence.reason.kept"));
    content.confidencePercent = confidencePercent(intelligence.confidence);
    content.confidenceText = QVLocalized("intelligence.confidence", content.confidencePercent);

    if (intelligence.actionTarget)
        content.details.push_back({QVLocalized("intelligence.field.target"), *intelligence.actionTarget});
    if (intelligence.observedResult)
        content.details.push_back({QVLocalized("intelligence.field.result"), *intelligence.observedResult});
    if (intelligence.flowRelation)
        content.details.push_back({QVLocalized("intelligence.field.flow"), flowDescription(*intelligence.flowRelation, steps)});
    if (!intelligence.evidenceSources.empty()) {
        QStringList sources;
        for (const IntelligenceEvidenceSource source : intelligence.evidenceSources)
            sources.append(evidenceText(source));
        content.details.push_back({QVLocalized("intelligence.field.evidence"), sources.join(QStringLiteral(" \u00B7 "))});
    }
    return content;
}

} // namespace qv
