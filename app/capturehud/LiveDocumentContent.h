#pragma once

#include "CaptureCoordinator.h"
#include "CaptureSession.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace qv {

// What the live document lists for the session under capture: the steps the guide keeps and the
// ones planning skipped (text blocks are in neither list), with the counts of its header. Computed
// afresh from each published session; no session gives empty lists.
struct LiveDocumentContent {
    std::vector<CaptureStep> keptSteps;
    std::vector<CaptureStep> skippedSteps;
    // Every skipped step, of any kind.
    int skippedCount = 0;
    std::optional<QUuid> latestKeptStepID;

    static LiveDocumentContent of(const std::optional<CaptureSession>& session);
};

// A symbol and the localisation key of its text.
struct SymbolText {
    QString symbol;
    QString key;

    bool operator==(const SymbolText&) const = default;
};

// The planning state as the header's second line shows it.
SymbolText planningStatus(CaptureCoordinator::IntelligenceState state);

// The line under a step that says why planning kept or skipped it, with the confidence in percent;
// none without a reason (or with an empty one).
struct ReasonLine {
    QString symbol;
    QString text;

    bool operator==(const ReasonLine&) const = default;
};
std::optional<ReasonLine> reasonLine(const std::optional<StepIntelligence>& intelligence);

// Whether the list follows a change of its newest kept step: only to a step, and only a new one.
bool followsNewestKeptStep(const std::optional<QUuid>& previous, const std::optional<QUuid>& latest);

} // namespace qv
