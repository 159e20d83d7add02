#include "ExportChoices.h"

#include "AppSettings.h"

namespace qv {

ExportChoices ExportChoices::fromSettings(const AppSettings& settings)
{
    const ExportFormat stored = settings.defaultExportFormat();
    return ExportChoices{
        .format = isImplemented(stored) ? stored : ExportFormat::markdown,
        .quality = settings.imageQuality(),
        .layout = settings.pageLayout(),
        .brandName = settings.brandName(),
        .includesWatermark = settings.includesDocumentWatermark(),
        .watermarkText = settings.documentWatermarkText(),
        .currentStepOnly = false,
    };
}

void ExportChoices::storeIn(AppSettings& settings) const
{
    settings.setDefaultExportFormat(format);
    settings.setImageQuality(quality);
    settings.setPageLayout(layout);
    settings.setBrandName(brandName);
    settings.setIncludesDocumentWatermark(includesWatermark);
    settings.setDocumentWatermarkText(watermarkText);
}

ExportPlan::Options ExportChoices::exportOptions(const BrandKit& brand, const std::optional<QUuid>& currentStep) const
{
    ExportPlan::Options options{.brand = brand, .layout = layout, .quality = quality,
                                .includesWatermark = includesWatermark, .watermarkText = watermarkText};
    options.setBrandName(brandName);
    if (currentStepOnly)
        options.stepIDs = currentStep ? QSet<QUuid>{*currentStep} : QSet<QUuid>{};
    return options;
}

} // namespace qv
