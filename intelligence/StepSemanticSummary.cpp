#include "StepSemanticSummary.h"

#include "ControlIdentity.h"
#include "ControlKind.h"
#include "EvidenceValues.h"
#include "QVLocalized.h"
#include "UnicodeText.h"

#include <algorithm>

namespace qv::StepSemanticSummary {

namespace {

constexpr qsizetype kTextLimit = 200;

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A: // line feed
    case 0x000B: // vertical tab
    case 0x000C: // form feed
    case 0x000D: // carriage return (also the first half of CR LF)
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

// One line of at most 200 characters, or nothing when the text holds nothing but white space.
std::optional<QString> clean(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QString joined;
    joined.reserve(text->size());
    qsizetype pieceStart = 0;
    for (qsizetype i = 0; i <= text->size(); ++i) {
        if (i < text->size() && !isLineBreak(text->at(i)))
            continue;
        if (i > pieceStart) {
            if (!joined.isEmpty())
                joined += u' ';
            joined += QStringView(*text).mid(pieceStart, i - pieceStart);
        }
        pieceStart = i + 1;
    }
    QString result = UnicodeText::trimmed(joined);
    if (result.isEmpty())
        return std::nullopt;
    // A text of at most 200 code units cannot hold more than 200 characters.
    if (result.size() > kTextLimit)
        result = UnicodeText::graphemePrefix(result, kTextLimit);
    return result;
}

// How a control's new state reads: with its label, else with its kind in the guide's language
// (never the role name the recorded program gives it, which is in that program's language).
QString stateCaption(const ActionTarget& target, const char* labelledKey, const char* kindKey)
{
    if (target.label)
        return QVLocalized(labelledKey, *target.label);
    if (const auto kind = controlKindPhrase(target))
        return QVLocalized(kindKey, *kind);
    return QVLocalized(labelledKey, target.roleDescription.value_or(QString()));
}

std::optional<QString> outcomeEvidenceText(const CaptureStep& step)
{
    if (!step.outcomeEvidence)
        return std::nullopt;
    switch (step.outcomeEvidence->kind) {
    case OutcomeEvidenceKind::controlStateChanged:
        return QVLocalized("intelligence.result.controlChanged");
    case OutcomeEvidenceKind::navigation:
        return QVLocalized("intelligence.result.navigation");
    case OutcomeEvidenceKind::visualChange:
        return QVLocalized("intelligence.result.visualChanged");
    case OutcomeEvidenceKind::noVisibleChange:
        return QVLocalized("intelligence.result.noVisibleChange");
    case OutcomeEvidenceKind::inconclusive:
        break;
    }
    return std::nullopt;
}

template <class T>
bool contains(const std::vector<T>& values, T value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

std::optional<QString> actionTarget(const CaptureStep& step)
{
    const ActionTarget& target = step.target;
    if (auto label = clean(target.label))
        return label;
    if (step.kind == ActionKind::shortcut) {
        if (auto shortcut = clean(step.keyboardShortcut))
            return shortcut;
    }
    for (const auto* field : {&target.roleDescription, &target.windowTitle, &target.appName}) {
        if (auto text = clean(*field))
            return text;
    }
    if (step.kind == ActionKind::manual)
        return QVLocalized("intelligence.target.currentScreen");
    return std::nullopt;
}

std::optional<QString> observedResult(const CaptureStep& step)
{
    if (!step.outcomeTarget)
        return outcomeEvidenceText(step);
    const ActionTarget& before = step.target;
    const ActionTarget& after = *step.outcomeTarget;
    const bool sameElement = sameControl(before, after);

    // Only what is turned on and off says so; a menu, a cell or a row that becomes selected does not.
    // A control stored without a role (older guides) is taken at its word.
    const bool turnsOnAndOff = !before.role || hasOnOffState(before);
    if (sameElement && turnsOnAndOff && before.isSelected && after.isSelected
        && *before.isSelected != *after.isSelected) {
        return *after.isSelected ? stateCaption(before, QVKey("intelligence.caption.outcome.enabled"),
                                                QVKey("intelligence.caption.outcome.enabled.kind"))
                                 : stateCaption(before, QVKey("intelligence.caption.outcome.disabled"),
                                                QVKey("intelligence.caption.outcome.disabled.kind"));
    }
    if (sameElement && before.isExpanded && after.isExpanded && *before.isExpanded != *after.isExpanded) {
        return *after.isExpanded ? stateCaption(before, QVKey("intelligence.caption.outcome.expanded"),
                                                QVKey("intelligence.caption.outcome.expanded.kind"))
                                 : stateCaption(before, QVKey("intelligence.caption.outcome.collapsed"),
                                                QVKey("intelligence.caption.outcome.collapsed.kind"));
    }
    if (otherApplication(before, after)) {
        if (const auto application = clean(after.appName))
            return QVLocalized("intelligence.caption.outcome.app", *application);
    }
    if (!sameText(before.windowTitle, after.windowTitle)) {
        if (const auto window = clean(after.windowTitle))
            return QVLocalized("intelligence.caption.outcome.window", *window);
    }
    return outcomeEvidenceText(step);
}

std::vector<IntelligenceEvidenceSource> evidenceSources(const CaptureStep& step)
{
    std::vector<IntelligenceEvidenceSource> sources{IntelligenceEvidenceSource::capturedAction};
    if (!step.target.isOpaque() || step.outcomeTarget)
        sources.push_back(IntelligenceEvidenceSource::accessibility);
    if (const auto& frames = step.visualEvidence; frames && (frames->before || frames->after || frames->stable))
        sources.push_back(IntelligenceEvidenceSource::temporalFrames);
    if (step.outcomeEvidence) {
        if (contains(step.outcomeEvidence->sources, OutcomeEvidenceSource::accessibility))
            sources.push_back(IntelligenceEvidenceSource::accessibility);
        if (contains(step.outcomeEvidence->sources, OutcomeEvidenceSource::visual))
            sources.push_back(IntelligenceEvidenceSource::visualDifference);
    }
    return normalisedSources(std::move(sources));
}

} // namespace qv::StepSemanticSummary
