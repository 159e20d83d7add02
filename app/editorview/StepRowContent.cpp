#include "StepRowContent.h"

#include "CaptureStep.h"
#include "QVLocalized.h"

namespace qv {

StepRowContent StepRowContent::of(std::optional<int> ordinal, const CaptureStep& step)
{
    StepRowContent content;
    content.isStruckThrough = step.isSkipped;
    if (isCaptured(step.kind)) {
        content.form = Form::capturedStep;
        content.number = ordinal ? QString::number(*ordinal) : QString();
        content.text = step.title;
        content.textColor = step.isSkipped ? QVColor::textMuted : QVColor::text;
        if (!step.annotations.empty())
            content.detail = QVLocalized("editor.markCount", qint64(step.annotations.size()));
        return content;
    }
    const bool isSection = step.kind == ActionKind::section;
    content.form = Form::textBlock;
    content.symbol = isSection ? QStringLiteral("text.line.first.and.arrowtriangle.forward") : QStringLiteral("text.quote");
    // Empty means no character at all: a title of spaces is text.
    if (!step.title.isEmpty())
        content.text = step.title;
    else if (!step.caption.isEmpty())
        content.text = step.caption;
    else
        content.text = isSection ? QVLocalized("editor.untitledSection") : QVLocalized("editor.emptyNote");
    const bool hasText = !step.title.isEmpty() || !step.caption.isEmpty();
    content.textColor = !step.isSkipped && hasText ? QVColor::text : QVColor::textMuted;
    content.isBold = isSection;
    content.detail = displayName(step.kind);
    return content;
}

} // namespace qv
