#include "LiveDocumentContent.h"

#include "QVLocalized.h"
#include "common/InspectorNumbers.h"

namespace qv {

namespace {

bool isTextBlock(const CaptureStep& step)
{
    return step.kind == ActionKind::note || step.kind == ActionKind::section;
}

} // namespace

LiveDocumentContent LiveDocumentContent::of(const std::optional<CaptureSession>& session)
{
    LiveDocumentContent content;
    if (!session)
        return content;
    for (const CaptureStep& step : session->steps) {
        if (step.isSkipped)
            ++content.skippedCount;
        if (isTextBlock(step))
            continue;
        (step.isSkipped ? content.skippedSteps : content.keptSteps).push_back(step);
    }
    if (!content.keptSteps.empty())
        content.latestKeptStepID = content.keptSteps.back().id;
    return content;
}

SymbolText planningStatus(CaptureCoordinator::IntelligenceState state)
{
    using State = CaptureCoordinator::IntelligenceState;
    switch (state) {
    case State::local:
        return {QStringLiteral("desktopcomputer"), QString::fromLatin1(QVKey("hud.ai.local"))};
    case State::waiting:
        return {QStringLiteral("ellipsis.circle"), QString::fromLatin1(QVKey("hud.ai.waiting"))};
    case State::planning:
        return {QStringLiteral("sparkles"), QString::fromLatin1(QVKey("hud.ai.planning"))};
    case State::completed:
        return {QStringLiteral("checkmark.circle.fill"), QString::fromLatin1(QVKey("hud.ai.completed"))};
    case State::fallback:
        return {QStringLiteral("exclamationmark.triangle.fill"), QString::fromLatin1(QVKey("hud.ai.fallback"))};
    }
    return {QStringLiteral("desktopcomputer"), QString::fromLatin1(QVKey("hud.ai.local"))};
}

std::optional<ReasonLine> reasonLine(const std::optional<StepIntelligence>& intelligence)
{
    if (!intelligence || !intelligence->reason || intelligence->reason->isEmpty())
        return std::nullopt;
    return ReasonLine{
        intelligence->source == IntelligenceSource::author ? QStringLiteral("person.fill") : QStringLiteral("sparkles"),
        QVLocalized("intelligence.reason.confidence", *intelligence->reason,
                    qint64(confidencePercent(intelligence->confidence))),
    };
}

bool followsNewestKeptStep(const std::optional<QUuid>& previous, const std::optional<QUuid>& latest)
{
    return latest && latest != previous;
}

} // namespace qv
