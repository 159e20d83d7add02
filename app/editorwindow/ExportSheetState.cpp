#include "ExportSheetState.h"

#include "CaptureSession.h"
#include "QVLocalized.h"

namespace qv {

ExportSheetFacts ExportSheetFacts::of(const CaptureSession& session, const CaptureStep* current)
{
    ExportSheetFacts facts;
    facts.totalCount = session.captureCount();
    for (const CaptureStep& step : session.steps) {
        if (!step.isSkipped)
            facts.pendingPrivacyReviewCount += int(step.pendingPrivacyRedactions().size());
    }
    if (current) {
        facts.currentStepTitle = current->title;
        facts.currentStepIsAvailable = !current->isSkipped;
        facts.currentStepIsSkipped = current->isSkipped;
        facts.currentStepPendingPrivacyReviewCount = int(current->pendingPrivacyRedactions().size());
    }
    return facts;
}

ExportSheetState::ExportSheetState(ExportChoices choices, ExportSheetFacts facts)
    : m_choices(std::move(choices)), m_facts(std::move(facts))
{
}

void ExportSheetState::chooseFormat(ExportFormat format)
{
    if (isImplemented(format))
        m_choices.format = format;
}

void ExportSheetState::applyPreset(PDFLayoutPreset preset)
{
    m_choices.layout = layout(preset, m_choices.layout.paper);
}

void ExportSheetState::setCurrentStepOnly(bool currentStepOnly)
{
    m_choices.currentStepOnly = currentStepOnly;
}

void ExportSheetState::setQuality(ImageQuality quality)
{
    m_choices.quality = quality;
}

void ExportSheetState::setBrandName(const QString& name)
{
    m_choices.brandName = name;
}

void ExportSheetState::setIncludesWatermark(bool includesWatermark)
{
    m_choices.includesWatermark = includesWatermark;
}

void ExportSheetState::setWatermarkText(const QString& text)
{
    m_choices.watermarkText = text;
}

int ExportSheetState::rangePendingCount() const
{
    return m_choices.currentStepOnly ? m_facts.currentStepPendingPrivacyReviewCount : m_facts.pendingPrivacyReviewCount;
}

std::optional<PDFLayoutPreset> ExportSheetState::matchedPreset() const
{
    return matchingPreset(m_choices.layout);
}

QString ExportSheetState::layoutSummary() const
{
    const std::optional<PDFLayoutPreset> preset = matchedPreset();
    return preset ? summary(*preset) : QVLocalized("layoutPreset.custom.summary");
}

bool ExportSheetState::canExport() const
{
    if (!isImplemented(m_choices.format))
        return false;
    if (m_choices.currentStepOnly && (!m_facts.currentStepIsAvailable || m_facts.currentStepIsSkipped))
        return false;
    return rangePendingCount() == 0;
}

bool ExportSheetState::showsLayoutPresets() const
{
    return m_choices.format == ExportFormat::pdf;
}

bool ExportSheetState::showsShareButton() const
{
    return m_choices.format == ExportFormat::html;
}

bool ExportSheetState::rangeChoiceIsEnabled() const
{
    return m_facts.currentStepTitle.has_value();
}

ExportSheetState::RangeHint ExportSheetState::rangeHint() const
{
    if (m_choices.currentStepOnly && m_facts.currentStepIsSkipped)
        return {QVLocalized("exportSheet.range.currentSkipped"), QStringLiteral("eye.slash.fill"), 0};
    if (m_choices.currentStepOnly && m_facts.currentStepTitle)
        return {QVLocalized("exportSheet.range.currentHint", *m_facts.currentStepTitle), std::nullopt, 2};
    return {QVLocalized("exportSheet.range.skippedHint"), std::nullopt, 0};
}

QString ExportSheetState::qualityHint() const
{
    QString hint = summary(m_choices.quality);
    if (m_choices.format == ExportFormat::html)
        hint += QVLocalized("exportSheet.quality.htmlHint");
    return hint;
}

} // namespace qv
