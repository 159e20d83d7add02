#include "ObjectInspectorContent.h"

#include "NumberText.h"
#include "QVLocalized.h"
#include "common/InspectorNumbers.h"
#include "editor/EditorModel.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

MarkContent markContent(const EditorModel& model, const CaptureStep& step, const Annotation& mark)
{
    MarkContent content;
    content.stepID = step.id;
    content.mark = mark;
    content.header = displayName(mark.kind);
    if (hasText(mark.kind)) {
        if (mark.kind == AnnotationKind::badge)
            content.textField = MarkContent::TextField{QVLocalized("inspector.number"), autoBadgeNumber(model, mark.id),
                                                       QVLocalized("inspector.badge.hint")};
        else
            content.textField = MarkContent::TextField{QVLocalized("inspector.text"),
                                                       QVLocalized("inspector.text.placeholder"), std::nullopt};
        const EditorModel::FontSizeRange range = model.annotationFontSizeRange();
        content.fontSize = SliderSetting::clamped(range.lower, range.upper, mark.fontSize);
        content.fontSizeText = truncatedNumberText(mark.fontSize);
    }
    content.awaitsPrivacyReview = mark.kind == AnnotationKind::redaction && mark.requiresPrivacyReview;
    content.showsLineWidth = supportsLineWidth(mark.kind);
    content.lineWidthText = truncatedNumberText(mark.lineWidth);
    content.showsFill = supportsFill(mark.kind);
    return content;
}

} // namespace

SliderSetting SliderSetting::clamped(double lower, double upper, double stored)
{
    // A stored value that is not a number puts the thumb at the start.
    return {lower, upper, std::isnan(stored) ? lower : std::clamp(stored, lower, upper)};
}

int lineWidthSliderPosition(double lineWidth)
{
    return int(std::lround(SliderSetting::clamped(minimumMarkLineWidth, maximumMarkLineWidth, lineWidth).value));
}

ObjectInspectorContent objectInspectorContent(const EditorModel& model)
{
    const CaptureStep* step = model.selectedStep();
    if (model.isClickHighlightSelected() && step)
        return clickHighlightContent(*step);
    if (const std::optional<Annotation> mark = model.selectedAnnotation())
        return markContent(model, *step, *mark);
    return NewMarkStyleContent{model.newMarkColor(), model.newMarkLineWidth(),
                               truncatedNumberText(model.newMarkLineWidth())};
}

ClickHighlightContent clickHighlightContent(const CaptureStep& step)
{
    ClickHighlightContent content;
    content.stepID = step.id;
    content.colorHex = step.clickHighlightColorHex;
    const double scale = std::isfinite(step.scaleFactor) ? std::max(0.01, step.scaleFactor) : 1.0;
    content.scale = scale;
    content.radius = SliderSetting::clamped(6 * scale, 60 * scale, step.clickHighlightRadius);
    content.diameterText = integerText(roundedWhole(2 * step.clickHighlightRadius / scale));
    content.lineWidth = SliderSetting::clamped(scale, 12 * scale, step.clickHighlightLineWidth);
    content.lineWidthText = oneDecimalText(step.clickHighlightLineWidth / scale);
    content.isEditable = step.hasVisibleClickHighlight();
    return content;
}

QString autoBadgeNumber(const EditorModel& model, const QUuid& markID)
{
    const CaptureStep* step = model.selectedStep();
    const std::optional<int> ordinal = step ? badgeOrdinal(step->annotations, markID) : std::nullopt;
    return integerText(ordinal.value_or(1));
}

} // namespace qv
