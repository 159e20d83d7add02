#pragma once

#include "ExportSheetState.h"
#include "SheetDialog.h"

#include <functional>
#include <map>

class QLineEdit;
class QScrollArea;

namespace qv {

class QVChoiceTile;
class QVButton;
class QVLabel;
class QVSymbolView;
class QVSegmentedControl;
class QVSwitch;
class SheetBody;

// The export sheet: the format, for PDF the layout preset, the range, the privacy review that must
// be finished before the range can go out, the image quality, the brand name and the watermark,
// then Cancel, for HTML "share as web page", and Export. 480 points wide; its height follows the
// sections shown, up to what the screen has room for (the sections then scroll). It edits its own
// ExportChoices and hands them over only through the callbacks, called at once from the pressed
// control; it writes nothing and starts nothing itself. Escape cancels; Return exports while Export
// is enabled.
class ExportSheet final : public SheetDialog {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onCancel;
        std::function<void(bool currentStepOnly)> onReviewPrivacy;
        std::function<void(const ExportChoices&)> onShare;
        std::function<void(const ExportChoices&)> onExport;
    };

    static constexpr int sheetWidth = 480;

    ExportSheet(ExportChoices choices, ExportSheetFacts facts, Callbacks callbacks, QWidget* window);

    const ExportSheetState& state() const { return m_state; }
    void reject() override;

    // The controls, for the window's tests.
    QVChoiceTile* formatTile(ExportFormat format) const { return m_formatTiles.at(format); }
    QVChoiceTile* presetButton(PDFLayoutPreset preset) const { return m_presetButtons.at(preset); }
    QWidget* layoutPresetSection() const { return m_layoutPresetSection; }
    QVSegmentedControl* rangePicker() const { return m_rangePicker; }
    QVLabel* rangeHint() const { return m_rangeHint; }
    QWidget* privacyPendingRow() const { return m_privacyPending; }
    QVButton* privacyReviewButton() const { return m_privacyReviewButton; }
    QVSegmentedControl* qualityPicker() const { return m_qualityPicker; }
    QVLabel* qualityHint() const { return m_qualityHint; }
    QLineEdit* brandField() const { return m_brandField; }
    QVSwitch* watermarkToggle() const { return m_watermarkToggle; }
    QLineEdit* watermarkField() const { return m_watermarkField; }
    QVButton* shareButton() const { return m_shareButton; }
    QVButton* exportButton() const { return m_exportButton; }
    // The scrolling part between the head and the buttons.
    QScrollArea* body() const;

private:
    QWidget* buildHead();
    QWidget* buildSections();
    QWidget* buildFormatSection();
    QWidget* buildLayoutPresetSection();
    QWidget* buildRangeSection();
    QWidget* buildPrivacyReviewSection();
    QWidget* buildQualitySection();
    QWidget* buildBrandSection();
    QWidget* buildActions();
    void refresh();

    ExportSheetState m_state;
    Callbacks m_callbacks;
    SheetBody* m_body = nullptr;

    std::map<ExportFormat, QVChoiceTile*> m_formatTiles;
    QVLabel* m_formatSummary = nullptr;
    QWidget* m_layoutPresetSection = nullptr;
    std::map<PDFLayoutPreset, QVChoiceTile*> m_presetButtons;
    QVLabel* m_layoutSummary = nullptr;
    QVSegmentedControl* m_rangePicker = nullptr;
    QVSymbolView* m_rangeHintSymbol = nullptr;
    QVLabel* m_rangeHint = nullptr;
    QWidget* m_privacyPending = nullptr;
    QVLabel* m_privacyPendingText = nullptr;
    QVButton* m_privacyReviewButton = nullptr;
    QWidget* m_privacyComplete = nullptr;
    QVSegmentedControl* m_qualityPicker = nullptr;
    QVLabel* m_qualityHint = nullptr;
    QLineEdit* m_brandField = nullptr;
    QVSwitch* m_watermarkToggle = nullptr;
    QLineEdit* m_watermarkField = nullptr;
    QVButton* m_shareButton = nullptr;
    QVButton* m_exportButton = nullptr;
};

} // namespace qv
