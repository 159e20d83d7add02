#include "FramingContent.h"

#include "ControlKind.h"
#include "QVLocalized.h"
#include "common/InspectorNumbers.h"

#include <algorithm>

namespace qv {

FramingContent framingContent(const CaptureStep& step)
{
    FramingContent content;
    content.isFramed = step.isFramed;
    content.stateText = QVLocalized(step.isFramed ? "editor.framing.on" : "editor.framing.off");
    content.tightness = step.framingTightness;
    if (step.isFramed && step.customCrop) {
        content.detail = FramingContent::Detail::manualCrop;
        content.cropSizeText = QVLocalized("editor.framing.pixels", truncatedWhole(step.customCrop->width()),
                                           truncatedWhole(step.customCrop->height()));
    } else if (step.isFramed) {
        content.detail = FramingContent::Detail::tightness;
        content.canLoosen = step.framingTightness > FramingContent::loosest;
        content.canTighten = step.framingTightness < FramingContent::tightest;
    }
    content.showsClickHighlight = step.showsClickHighlight;
    content.canSwitchClickHighlight = step.actionPoint.has_value();
    return content;
}

std::int64_t steppedTightness(std::int64_t tightness, int direction)
{
    const std::int64_t stepped = direction < 0 ? std::max(tightness, FramingContent::loosest + 1) - 1
                                               : std::min(tightness, FramingContent::tightest - 1) + 1;
    return std::clamp(stepped, FramingContent::loosest, FramingContent::tightest);
}

std::vector<CaptureInfoRow> captureInfoRows(const CaptureStep& step)
{
    const QString none = QStringLiteral("\u2014");
    const ActionTarget& target = step.target;
    return {
        {QVLocalized("editor.info.app"), target.appName.value_or(none)},
        // The kind in the guide's own words, never the role name another program gives it.
        {QVLocalized("editor.info.control"), controlKindDescription(target).value_or(none)},
        {QVLocalized("editor.info.label"), target.label.value_or(QVLocalized("editor.info.none"))},
        {QVLocalized("editor.info.time"), captureTimeText(step.capturedAt)},
    };
}

QString captureTimeText(const QDateTime& capturedAt)
{
    // Qt formats dates with a fixed pattern in the C locale: ASCII digits whatever the region.
    return capturedAt.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace qv
