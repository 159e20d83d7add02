#pragma once

#include "CaptureStep.h"

#include <QString>

#include <optional>
#include <vector>

namespace qv {

// What the page inspector tells about how a captured step was judged: who decided (the symbol), why,
// how sure, and the details that exist. Read only.
struct StepIntelligenceContent {
    struct DetailRow {
        QString label;
        QString value;
        bool operator==(const DetailRow&) const = default;
    };

    QString symbol; // "person.fill" for the author's decision, else "sparkles"
    QString reason;
    int confidencePercent = 0;
    QString confidenceText;
    std::vector<DetailRow> details; // target, result, flow, evidence, each when present; none: no divider

    bool operator==(const StepIntelligenceContent&) const = default;
};

// None when the step carries no intelligence. The related step of a flow is looked up in `steps`.
std::optional<StepIntelligenceContent> stepIntelligenceContent(const CaptureStep& step,
                                                               const std::vector<CaptureStep>& steps);

// The flow's kind, with the title of the related step when that step is still in the guide.
QString flowDescription(const StepFlowRelation& relation, const std::vector<CaptureStep>& steps);

} // namespace qv
