#include "ModelOutputMerge.h"

#include "DeterministicEvidence.h"
#include "DocumentNaming.h"
#include "StepSemanticSummary.h"
#include "UnicodeText.h"

#include <QHash>

#include <algorithm>

namespace qv::ModelOutputMerge {

namespace {

constexpr qsizetype kNameLimit = 120;
constexpr qsizetype kTitleLimit = 200;
constexpr qsizetype kCaptionLimit = 1000;
constexpr qsizetype kActionTargetLimit = 200;
constexpr qsizetype kObservedResultLimit = 500;
constexpr qsizetype kReasonLimit = 240;
constexpr double kDefaultConfidence = 0.8;

QSet<QUuid> capturedIDs(const std::vector<CaptureStep>& steps)
{
    QSet<QUuid> ids;
    for (const CaptureStep& step : steps) {
        if (isCaptured(step.kind))
            ids.insert(step.id);
    }
    return ids;
}

std::optional<QString> nonEmpty(std::optional<QString> text)
{
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

// What the model may claim happened: only where an outcome was observed or a picture was shown.
bool mayStateResult(const CaptureStep& step, bool sampled)
{
    return step.outcomeTarget || (step.outcomeEvidence && step.outcomeEvidence->kind != OutcomeEvidenceKind::inconclusive)
        || sampled;
}

std::vector<IntelligenceEvidenceSource> evidenceSources(const ModelOutput::Step& entry, const CaptureStep& step,
                                                        bool sampled)
{
    std::vector<IntelligenceEvidenceSource> allowed = StepSemanticSummary::evidenceSources(step);
    allowed.push_back(IntelligenceEvidenceSource::modelInference);
    if (sampled)
        allowed.push_back(IntelligenceEvidenceSource::visualSample);

    std::vector<IntelligenceEvidenceSource> sources;
    for (const QString& name : entry.evidenceSources.value_or(QStringList())) {
        const auto source = fromString<IntelligenceEvidenceSource>(name);
        if (source && std::find(allowed.begin(), allowed.end(), *source) != allowed.end())
            sources.push_back(*source);
    }
    if (sources.empty()) {
        sources = step.intelligence ? step.intelligence->evidenceSources : StepSemanticSummary::evidenceSources(step);
    }
    if (sampled)
        sources.push_back(IntelligenceEvidenceSource::visualSample);
    sources.push_back(IntelligenceEvidenceSource::modelInference);
    return sources;
}

void applyEntry(CaptureStep& step, const ModelOutput::Step& entry, bool sampled, const QSet<QUuid>& capturedStepIDs)
{
    const bool noOp = DeterministicEvidence::confirmedNoOp(step).has_value();
    if (auto caption = nonEmpty(limited(entry.caption, kCaptionLimit)))
        step.caption = std::move(*caption);
    if (auto title = nonEmpty(limited(entry.title, kTitleLimit)))
        step.title = std::move(*title);
    if (noOp)
        step.isSkipped = true;
    else if (entry.keep)
        step.isSkipped = !*entry.keep;
    if (noOp)
        return;

    const std::optional<StepIntelligence>& existing = step.intelligence;
    std::optional<QString> actionTarget = limited(entry.actionTarget, kActionTargetLimit);
    if (!actionTarget)
        actionTarget = existing && existing->actionTarget ? existing->actionTarget
                                                          : StepSemanticSummary::actionTarget(step);

    std::optional<QString> observedResult;
    if (mayStateResult(step, sampled)) {
        observedResult = limited(entry.observedResult, kObservedResultLimit);
        if (!observedResult)
            observedResult = existing && existing->observedResult ? existing->observedResult
                                                                  : StepSemanticSummary::observedResult(step);
    }

    std::optional<StepFlowRelation> relation = validatedRelation(entry.flowRelation, step.id, capturedStepIDs);
    if (!relation && existing)
        relation = existing->flowRelation;

    step.intelligence = StepIntelligence(IntelligenceSource::cloud, entry.confidence.value_or(kDefaultConfidence),
                                         limited(entry.reason, kReasonLimit), std::move(actionTarget),
                                         std::move(observedResult), std::move(relation),
                                         evidenceSources(entry, step, sampled));
}

} // namespace

std::optional<QString> limited(const std::optional<QString>& text, qsizetype limit)
{
    if (!text)
        return std::nullopt;
    return UnicodeText::graphemePrefix(UnicodeText::trimmed(*text), limit);
}

CaptureSession applying(const ModelOutput& output, const CaptureSession& session, const QSet<QUuid>& visualStepIDs)
{
    CaptureSession refined = session;
    if (DocumentNaming::plannerMayRename(session)) {
        if (auto name = nonEmpty(limited(output.documentTitle, kNameLimit))) {
            refined.name = std::move(*name);
            refined.nameIntelligenceSource = IntelligenceSource::cloud;
        }
    }

    QHash<QUuid, const ModelOutput::Step*> entries;
    for (const ModelOutput::Step& entry : output.steps) {
        if (!entries.contains(entry.id)) // the first entry for a step wins
            entries.insert(entry.id, &entry);
    }

    const QSet<QUuid> capturedStepIDs = capturedIDs(session.steps);
    for (CaptureStep& step : refined.steps) {
        // Notes and sections are never sent, so an entry that names one is not about it.
        if (step.isAuthored() || !isCaptured(step.kind))
            continue;
        const auto entry = entries.constFind(step.id);
        if (entry == entries.constEnd())
            continue;
        applyEntry(step, **entry, visualStepIDs.contains(step.id), capturedStepIDs);
    }

    refined.steps = orderedSteps(refined.steps, output.steps);
    normalizeKeptFlowRelations(refined);
    return refined;
}

std::optional<StepFlowRelation> validatedRelation(const std::optional<ModelOutput::FlowRelation>& relation,
                                                  const QUuid& stepID, const QSet<QUuid>& capturedStepIDs)
{
    if (!relation)
        return std::nullopt;
    const auto kind = fromString<StepFlowRelationKind>(relation->kind);
    if (!kind)
        return std::nullopt;
    if (!relation->relatedStepID) {
        if (*kind == StepFlowRelationKind::starts)
            return StepFlowRelation{.kind = *kind, .relatedStepID = std::nullopt};
        return std::nullopt;
    }
    const QUuid& related = *relation->relatedStepID;
    if (related == stepID || !capturedStepIDs.contains(related))
        return std::nullopt;
    return StepFlowRelation{.kind = *kind, .relatedStepID = related};
}

std::vector<CaptureStep> orderedSteps(const std::vector<CaptureStep>& steps, const std::vector<ModelOutput::Step>& entries)
{
    const QSet<QUuid> captured = capturedIDs(steps);
    QSet<QUuid> met;
    std::vector<QUuid> proposed;
    for (const ModelOutput::Step& entry : entries) {
        if (captured.contains(entry.id) && !met.contains(entry.id)) {
            met.insert(entry.id);
            proposed.push_back(entry.id);
        }
    }
    if (met != captured)
        return steps;

    QHash<QUuid, const CaptureStep*> byID;
    for (const CaptureStep& step : steps) {
        if (isCaptured(step.kind) && !byID.contains(step.id))
            byID.insert(step.id, &step);
    }
    std::vector<CaptureStep> result;
    result.reserve(steps.size());
    std::size_t next = 0;
    for (const CaptureStep& step : steps) {
        if (!isCaptured(step.kind)) {
            result.push_back(step);
            continue;
        }
        // Only a session with repeated step ids has more captured positions than listed steps.
        if (next >= proposed.size())
            return steps;
        result.push_back(*byID.value(proposed[next++]));
    }
    return result;
}

void normalizeKeptFlowRelations(CaptureSession& session)
{
    std::optional<QUuid> previousKept;
    for (CaptureStep& step : session.steps) {
        if (!isCaptured(step.kind) || step.isSkipped)
            continue;
        if (!step.isAuthored() && step.intelligence) {
            step.intelligence->flowRelation = previousKept
                ? StepFlowRelation{.kind = StepFlowRelationKind::continues, .relatedStepID = previousKept}
                : StepFlowRelation{.kind = StepFlowRelationKind::starts, .relatedStepID = std::nullopt};
        }
        previousKept = step.id;
    }
}

QString changeSummary(const CaptureSession& sent, const CaptureSession& refined)
{
    QHash<QUuid, const CaptureStep*> before;
    for (const CaptureStep& step : sent.steps) {
        if (!before.contains(step.id))
            before.insert(step.id, &step);
    }

    // Texts that differ only in how their characters are composed are the same text.
    const auto differs = [](const QString& a, const QString& b) { return !UnicodeText::canonicallyEqual(a, b); };
    int titles = 0, captions = 0, decisions = 0;
    for (const CaptureStep& step : refined.steps) {
        const CaptureStep* old = before.value(step.id);
        titles += !old || differs(old->title, step.title);
        captions += !old || differs(old->caption, step.caption);
        decisions += !old || old->isSkipped != step.isSkipped;
    }
    const auto capturedOrder = [](const CaptureSession& session) {
        std::vector<QUuid> ids;
        for (const CaptureStep& step : session.steps) {
            if (isCaptured(step.kind))
                ids.push_back(step.id);
        }
        return ids;
    };
    const int order = capturedOrder(sent) != capturedOrder(refined);
    const int name = differs(sent.name, refined.name);
    return QStringLiteral("changed name ") + QString::number(name) + QStringLiteral(", titles ")
        + QString::number(titles) + QStringLiteral(", captions ") + QString::number(captions)
        + QStringLiteral(", decisions ") + QString::number(decisions) + QStringLiteral(", order ")
        + QString::number(order);
}

} // namespace qv::ModelOutputMerge
