#pragma once

#include "ExportChoices.h"
#include "PDFLayoutPreset.h"

#include <QString>

#include <optional>

namespace qv {

struct CaptureSession;
struct CaptureStep;

// What the export sheet knows of the guide, taken when it opens and fixed while it is shown.
struct ExportSheetFacts {
    int totalCount = 0; // captured steps that are not skipped (notes and sections are not counted)
    std::optional<QString> currentStepTitle{}; // the first selected step's title; none without a selection
    bool currentStepIsAvailable = false; // the current step exists and is not skipped
    bool currentStepIsSkipped = false;
    int pendingPrivacyReviewCount = 0; // redactions awaiting review in the steps not skipped
    int currentStepPendingPrivacyReviewCount = 0;

    // `current` is the first selected step in guide order, or null.
    static ExportSheetFacts of(const CaptureSession& session, const CaptureStep* current);

    friend bool operator==(const ExportSheetFacts&, const ExportSheetFacts&) = default;
};

// The rules of the export sheet: the choices being edited, the facts they are weighed against, and
// everything the sheet shows that follows from them. No widget: the sheet draws what this says.
class ExportSheetState {
public:
    ExportSheetState(ExportChoices choices, ExportSheetFacts facts);

    const ExportChoices& choices() const { return m_choices; }
    const ExportSheetFacts& facts() const { return m_facts; }

    // Edits. A format without a writer cannot be chosen; a preset keeps the paper and sets the cover
    // and density.
    void chooseFormat(ExportFormat format);
    void applyPreset(PDFLayoutPreset preset);
    void setCurrentStepOnly(bool currentStepOnly);
    void setQuality(ImageQuality quality);
    void setBrandName(const QString& name);
    void setIncludesWatermark(bool includesWatermark);
    void setWatermarkText(const QString& text);

    // Redactions awaiting review among the steps the chosen range exports.
    int rangePendingCount() const;
    // The preset the layout matches (the paper aside); none for a custom layout.
    std::optional<PDFLayoutPreset> matchedPreset() const;
    QString layoutSummary() const;
    // A format with a writer, a current step that can be exported when only it is asked for, and
    // nothing awaiting review in the range. Governs Export and sharing alike.
    bool canExport() const;

    bool showsLayoutPresets() const;  // PDF only
    bool showsShareButton() const;    // HTML only
    bool rangeChoiceIsEnabled() const; // only with a current step

    // The line under the range choice.
    struct RangeHint {
        QString text;
        std::optional<QString> symbol; // shown before the text, which is then secondary, not muted
        int maximumLines = 0;          // 0: as many as it needs
        friend bool operator==(const RangeHint&, const RangeHint&) = default;
    };
    RangeHint rangeHint() const;
    // The chosen quality's summary; for HTML followed directly by the note on embedded pictures.
    QString qualityHint() const;

private:
    ExportChoices m_choices;
    ExportSheetFacts m_facts;
};

} // namespace qv
