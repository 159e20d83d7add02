#pragma once

#include "ExportFormat.h"
#include "ExportPlan.h"
#include "ImageQuality.h"
#include "PageLayout.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace qv {

class AppSettings;

// The choices of one export, as the export sheet edits them and the file export and the web share
// receive them. All but the range are remembered in the settings.
struct ExportChoices {
    ExportFormat format;
    ImageQuality quality;
    PageLayout layout;
    QString brandName;
    bool includesWatermark;
    QString watermarkText;
    bool currentStepOnly; // only the first selected step, else every step

    // The remembered choices; a remembered format without a writer opens on Markdown, and the range
    // always starts at every step.
    static ExportChoices fromSettings(const AppSettings& settings);
    // Writes the six remembered choices back, each through its own setter, in a fixed order, also
    // when unchanged.
    void storeIn(AppSettings& settings) const;

    // The exporters' options: the brand kit under the chosen brand name, the layout, quality and
    // watermark, and with the current-step range only `currentStep`. A current-step range without a
    // current step selects no step at all, so the export fails plainly instead of writing every step.
    ExportPlan::Options exportOptions(const BrandKit& brand, const std::optional<QUuid>& currentStep) const;

    friend bool operator==(const ExportChoices&, const ExportChoices&) = default;
};

} // namespace qv
