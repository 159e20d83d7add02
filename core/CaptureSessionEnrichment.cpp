#include "CaptureSessionEnrichment.h"

#include "RedactionProposals.h"
#include "UnicodeText.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace qv::CaptureSessionEnrichment {

namespace {

bool sameText(const QString& a, const QString& b)
{
    return UnicodeText::canonicallyEqual(a, b);
}

bool sameText(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a.has_value() == b.has_value() && (!a || sameText(*a, *b));
}

// Record equality with every text in canonical form, so that only the texts' spelling differs
// from the records' own ==.
bool sameMarks(std::vector<Annotation> a, std::vector<Annotation> b)
{
    for (auto* marks : {&a, &b}) {
        for (Annotation& mark : *marks)
            mark.text = UnicodeText::nfc(mark.text);
    }
    return a == b;
}

std::optional<StepVisualEvidence> canonical(std::optional<StepVisualEvidence> evidence)
{
    if (evidence) {
        for (auto* frame : {&evidence->before, &evidence->after, &evidence->stable}) {
            if (*frame)
                (*frame)->fileName = UnicodeText::nfc((*frame)->fileName);
        }
    }
    return evidence;
}

// The first step with each id.
QHash<QUuid, const CaptureStep*> indexByID(const std::vector<CaptureStep>& steps)
{
    QHash<QUuid, const CaptureStep*> index;
    for (const CaptureStep& step : steps) {
        if (!index.contains(step.id))
            index.insert(step.id, &step);
    }
    return index;
}

void mergeStep(CaptureStep& step, const CaptureStep& baseline, const CaptureStep& enriched)
{
    // Each group reads only fields that no other group writes, so all judge the step as it was;
    // the guard is settled before the skip group replaces the intelligence.
    const bool authorOwned = step.isAuthored();
    if (!authorOwned) {
        if (sameText(step.title, baseline.title))
            step.title = enriched.title;
        if (sameText(step.caption, baseline.caption))
            step.caption = enriched.caption;
        if (step.isSkipped == baseline.isSkipped) {
            step.isSkipped = enriched.isSkipped;
            step.intelligence = enriched.intelligence;
        }
    }

    // Marks and evidence belong to the picture: once the author replaced it, they stay.
    const bool samePicture =
        sameText(step.screenshotFile, baseline.screenshotFile) && step.recordingTime == baseline.recordingTime;
    if (samePicture) {
        if (sameMarks(step.annotations, baseline.annotations))
            step.annotations = enriched.annotations;
        if (canonical(step.visualEvidence) == canonical(baseline.visualEvidence))
            step.visualEvidence = enriched.visualEvidence;
        if (step.outcomeEvidence == baseline.outcomeEvidence)
            step.outcomeEvidence = enriched.outcomeEvidence;
    }
    // A search for password fields that the work settled is settled here too, also where the
    // author's marks keep the work's own out.
    if (baseline.isSecureFieldSearchUnfinished && !enriched.isSecureFieldSearchUnfinished)
        RedactionProposals::settleUnfinishedSearch(step);
}

std::vector<QUuid> idsOf(const std::vector<CaptureStep>& steps)
{
    std::vector<QUuid> ids;
    ids.reserve(steps.size());
    for (const CaptureStep& step : steps)
        ids.push_back(step.id);
    return ids;
}

bool allDistinct(const std::vector<QUuid>& ids)
{
    return QSet<QUuid>(ids.begin(), ids.end()).size() == qsizetype(ids.size());
}

// The steps in the enriched order, when the author has not touched the list since the baseline.
// Lists that hold an id twice keep their order: a reorder by id could lose or repeat a step.
void applyEnrichedOrder(std::vector<CaptureStep>& steps, const CaptureSession& baseline,
                        const CaptureSession& enriched)
{
    const std::vector<QUuid> resultIDs = idsOf(steps);
    const std::vector<QUuid> enrichedIDs = idsOf(enriched.steps);
    if (resultIDs != idsOf(baseline.steps) || !allDistinct(resultIDs) || !allDistinct(enrichedIDs))
        return;
    if (QSet<QUuid>(resultIDs.begin(), resultIDs.end()) != QSet<QUuid>(enrichedIDs.begin(), enrichedIDs.end()))
        return;

    QHash<QUuid, CaptureStep*> byID;
    for (CaptureStep& step : steps)
        byID.insert(step.id, &step);
    std::vector<CaptureStep> reordered;
    reordered.reserve(steps.size());
    for (const QUuid& id : enrichedIDs)
        reordered.push_back(std::move(*byID.value(id)));
    steps = std::move(reordered);
}

} // namespace

CaptureSession merge(const CaptureSession& current, const CaptureSession& baseline, const CaptureSession& enriched,
                     const QDateTime& now)
{
    if (current.id != baseline.id || enriched.id != baseline.id)
        return current;

    CaptureSession result = current;
    const auto baselineSteps = indexByID(baseline.steps);
    const auto enrichedSteps = indexByID(enriched.steps);
    for (CaptureStep& step : result.steps) {
        const CaptureStep* baselineStep = baselineSteps.value(step.id);
        const CaptureStep* enrichedStep = enrichedSteps.value(step.id);
        if (baselineStep && enrichedStep)
            mergeStep(step, *baselineStep, *enrichedStep);
    }

    if (sameText(result.name, baseline.name) && result.nameIntelligenceSource != IntelligenceSource::author) {
        result.name = enriched.name;
        result.nameIntelligenceSource = enriched.nameIntelligenceSource;
    }
    if (result.recordingDuration == baseline.recordingDuration)
        result.recordingDuration = enriched.recordingDuration;

    applyEnrichedOrder(result.steps, baseline, enriched);
    result.updatedAt = now;
    return result;
}

} // namespace qv::CaptureSessionEnrichment
