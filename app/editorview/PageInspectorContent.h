#pragma once

#include "FramingContent.h"
#include "StepIntelligenceContent.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <variant>
#include <vector>

namespace qv {

class EditorModel;

// The page inspector while two or more steps are selected: skip or include them, merge, delete.
struct MultipleSelectionContent {
    int count = 0;
    QString title;
    QString skipTitle; // skips them when some is still included, else includes them all
    QString mergeTitle;
    bool canMerge = false; // neighbouring captured steps only
    QString deleteTitle;

    bool operator==(const MultipleSelectionContent&) const = default;
};

// The page inspector for one step: its number, title and caption, then for a note or section a
// hint, for a captured step its intelligence (when it has some), framing and capture information.
struct StepPanelContent {
    QUuid stepID;
    QString header; // "Step n" (skipped steps counted), or the kind of a note or section
    bool isSkipped = false;
    QString title;
    QString caption;
    std::optional<QString> textBlockHint; // notes and sections only
    std::optional<StepIntelligenceContent> intelligence;
    std::optional<FramingContent> framing;   // captured steps only
    std::vector<CaptureInfoRow> captureInfo; // captured steps only

    bool isTextBlock() const { return textBlockHint.has_value(); }
    bool operator==(const StepPanelContent&) const = default;
};

// Nothing (no step selected, or the selected id names none), several steps, or one step.
using PageInspectorContent = std::variant<std::monostate, MultipleSelectionContent, StepPanelContent>;

PageInspectorContent pageInspectorContent(const EditorModel& model);

} // namespace qv
