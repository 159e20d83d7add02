#include "DocumentPlanner.h"

#include "DeterministicEvidence.h"
#include "DisplayName.h"
#include "DocumentNaming.h"
#include "QVLocalized.h"
#include "StepSemanticSummary.h"
#include "UnicodeText.h"

#include <cmath>

namespace qv {

namespace {

constexpr qsizetype kNamePartLimit = 80;
constexpr qsizetype kNameLimit = 120;

struct Decision {
    PlanningDecision decision;
    double confidence;
    const char* reasonKey; // none for keep
};

bool isNonEmpty(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

bool isPointerAction(ActionKind kind)
{
    return kind == ActionKind::click || kind == ActionKind::rightClick || kind == ActionKind::doubleClick
        || kind == ActionKind::middleClick;
}

// How sure a kept step is worth showing: sure for a shot the author asked for, else by how well
// the accessibility interface described the control (present counts, even when empty).
double keepConfidence(const CaptureStep& step)
{
    if (step.kind == ActionKind::manual)
        return 1.0;
    const ActionTarget& target = step.target;
    if (target.identifier)
        return 0.98;
    if (target.label && target.role)
        return 0.94;
    if (target.role)
        return 0.78;
    return 0.55;
}

// The rules that skip a step for what it is, whatever came before it.
std::optional<Decision> intrinsicSkip(const CaptureStep& step)
{
    const std::optional<ConfirmedNoOp> noOp = DeterministicEvidence::confirmedNoOp(step);
    if (!noOp)
        return std::nullopt;
    switch (*noOp) {
    case ConfirmedNoOp::navigationScroll:
        return Decision{PlanningDecision::skipNavigation, 1.0, QVKey("intelligence.reason.navigation")};
    case ConfirmedNoOp::disabled:
        return Decision{PlanningDecision::skipDisabled, 0.99, QVKey("intelligence.reason.disabled")};
    case ConfirmedNoOp::alreadySelected:
        return Decision{PlanningDecision::skipAlreadySelected, 0.97, QVKey("intelligence.reason.alreadySelected")};
    case ConfirmedNoOp::confirmedUnchanged:
        return Decision{PlanningDecision::skipConfirmedNoChange, 0.96,
                        QVKey("intelligence.reason.confirmedNoChange")};
    }
    return std::nullopt;
}

// A coordinate rounded half away from zero; a frame read from outside may hold non-finite values,
// which must not reach an integer conversion.
QString roundedCoordinate(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    const double rounded = std::round(value);
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 0);
}

QString rectKey(const QRectF& frame)
{
    return roundedCoordinate(frame.x()) + u',' + roundedCoordinate(frame.y()) + u',' + roundedCoordinate(frame.width())
        + u',' + roundedCoordinate(frame.height());
}

// What identifies one action on one control: two steps with the same key did the same thing.
QString semanticKey(const CaptureStep& step)
{
    const ActionTarget& target = step.target;
    QStringList parts{toString(step.kind)};
    for (const auto* field : {&target.bundleID, &target.windowTitle, &target.role, &target.identifier, &target.label}) {
        if (*field)
            parts.append(**field);
    }
    parts.append(target.ancestryLabels.join(u'/'));
    if (target.elementFrame)
        parts.append(rectKey(*target.elementFrame));
    if (step.keyboardShortcut)
        parts.append(*step.keyboardShortcut);
    return parts.join(u'|');
}

// Shortcuts whose effect is known by name, as this desktop writes them, and as guides captured
// before were written (with modifier symbols).
struct NamedShortcut {
    QStringView shortcut;
    const char* captionKey;
};

constexpr NamedShortcut kNamedShortcuts[] = {
    {u"Ctrl+S", QVKey("intelligence.caption.shortcut.save")},  {u"Ctrl+C", QVKey("intelligence.caption.shortcut.copy")},
    {u"Ctrl+V", QVKey("intelligence.caption.shortcut.paste")}, {u"Ctrl+Z", QVKey("intelligence.caption.shortcut.undo")},
    {u"Ctrl+Shift+Z", QVKey("intelligence.caption.shortcut.redo")},
    {u"⌘S", QVKey("intelligence.caption.shortcut.save")},  {u"⌘C", QVKey("intelligence.caption.shortcut.copy")},
    {u"⌘V", QVKey("intelligence.caption.shortcut.paste")}, {u"⌘Z", QVKey("intelligence.caption.shortcut.undo")},
    {u"⇧⌘Z", QVKey("intelligence.caption.shortcut.redo")}, {u"⌃S", QVKey("intelligence.caption.shortcut.save")},
    {u"⌃C", QVKey("intelligence.caption.shortcut.copy")},  {u"⌃V", QVKey("intelligence.caption.shortcut.paste")},
    {u"⌃Z", QVKey("intelligence.caption.shortcut.undo")},  {u"⌃⇧Z", QVKey("intelligence.caption.shortcut.redo")},
};

constexpr std::array kDirectionKeys{
    std::pair{DragDirection::up, QVKey("intelligence.drag.direction.up")},
    std::pair{DragDirection::down, QVKey("intelligence.drag.direction.down")},
    std::pair{DragDirection::left, QVKey("intelligence.drag.direction.left")},
    std::pair{DragDirection::right, QVKey("intelligence.drag.direction.right")},
    std::pair{DragDirection::upLeft, QVKey("intelligence.drag.direction.upLeft")},
    std::pair{DragDirection::upRight, QVKey("intelligence.drag.direction.upRight")},
    std::pair{DragDirection::downLeft, QVKey("intelligence.drag.direction.downLeft")},
    std::pair{DragDirection::downRight, QVKey("intelligence.drag.direction.downRight")},
};

QString titleCaption(const CaptureStep& step)
{
    return QVLocalized("intelligence.caption.fromTitle", step.title);
}

QString dragCaption(const CaptureStep& step)
{
    const auto summary = step.dragSummary();
    if (!summary)
        return titleCaption(step);
    const QString direction = localizedName(kDirectionKeys, summary->direction);
    const QString label = UnicodeText::trimmed(step.target.label.value_or(QString()));
    const QString destination =
        step.outcomeTarget ? UnicodeText::trimmed(step.outcomeTarget->label.value_or(QString())) : QString();
    if (label.isEmpty())
        return QVLocalized("intelligence.caption.drag", direction);
    if (!destination.isEmpty() && !UnicodeText::canonicallyEqual(destination, label))
        return QVLocalized("intelligence.caption.drag.destination", label, direction, destination);
    return QVLocalized("intelligence.caption.drag.labelled", direction, label);
}

QString shortcutCaption(const CaptureStep& step)
{
    if (!isNonEmpty(step.keyboardShortcut))
        return titleCaption(step);
    const QString& shortcut = *step.keyboardShortcut;
    for (const NamedShortcut& named : kNamedShortcuts) {
        if (shortcut == named.shortcut)
            return QVLocalized(QString::fromLatin1(named.captionKey), shortcut);
    }
    return QVLocalized("intelligence.caption.shortcut", shortcut);
}

// The caption of a kept step: what visibly happened when that is known, else a sentence on the
// action itself.
QString caption(const CaptureStep& step, const std::optional<QString>& observedResult)
{
    if (observedResult)
        return *observedResult;
    const std::optional<QString>& label = step.target.label;
    switch (step.kind) {
    case ActionKind::click:
    case ActionKind::rightClick:
    case ActionKind::doubleClick:
    case ActionKind::middleClick:
        return titleCaption(step);
    case ActionKind::drag:
        return dragCaption(step);
    case ActionKind::typing:
        if (step.typingIntent == TypingIntent::delete_)
            return isNonEmpty(label) ? QVLocalized("intelligence.caption.typing.delete.labelled", *label)
                                     : QVLocalized("intelligence.caption.typing.delete");
        return isNonEmpty(label) ? QVLocalized("intelligence.caption.typing.labelled", *label)
                                 : QVLocalized("intelligence.caption.typing");
    case ActionKind::shortcut:
        return shortcutCaption(step);
    case ActionKind::manual:
        return QVLocalized("intelligence.caption.manual");
    case ActionKind::dwell:
        return isNonEmpty(label) ? QVLocalized("intelligence.caption.dwell.labelled", *label)
                                 : QVLocalized("intelligence.caption.dwell");
    case ActionKind::scroll: // always skipped as navigation, so never captioned
    case ActionKind::note:
    case ActionKind::section:
        break;
    }
    return {};
}

// Writes each planned step's relation to the flow: what it continues, duplicates, fails to
// advance or navigates towards. Steps the author worked on keep theirs.
void applyFlowRelations(std::vector<CaptureStep>& steps, const std::vector<std::optional<PlanningDecision>>& decisions)
{
    // The first later step that is shown, for each position.
    std::vector<std::optional<QUuid>> nextShown(steps.size());
    std::optional<QUuid> shown;
    for (std::size_t i = steps.size(); i-- > 0;) {
        nextShown[i] = shown;
        if (isCaptured(steps[i].kind) && !steps[i].isSkipped)
            shown = steps[i].id;
    }

    std::optional<QUuid> lastKept;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        CaptureStep& step = steps[i];
        if (!isCaptured(step.kind))
            continue;
        if (decisions[i] && !step.isAuthored()) {
            StepFlowRelation relation{StepFlowRelationKind::starts};
            switch (*decisions[i]) {
            case PlanningDecision::keep:
                relation = lastKept ? StepFlowRelation{StepFlowRelationKind::continues, lastKept}
                                    : StepFlowRelation{StepFlowRelationKind::starts};
                break;
            case PlanningDecision::skipDuplicate:
                relation = {StepFlowRelationKind::duplicates, lastKept};
                break;
            case PlanningDecision::skipDisabled:
            case PlanningDecision::skipAlreadySelected:
            case PlanningDecision::skipConfirmedNoChange:
                relation = {StepFlowRelationKind::doesNotAdvance, lastKept};
                break;
            case PlanningDecision::skipNavigation:
                relation = {StepFlowRelationKind::navigationFor, nextShown[i]};
                break;
            }
            if (step.intelligence)
                step.intelligence->flowRelation = relation;
        }
        if (!step.isSkipped)
            lastKept = step.id;
    }
}

// White space runs collapsed, ends trimmed, at most 80 characters; nothing when empty.
std::optional<QString> cleanNamePart(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString cleaned = UnicodeText::simplified(*text);
    if (cleaned.isEmpty())
        return std::nullopt;
    return UnicodeText::graphemePrefix(cleaned, kNamePartLimit);
}

// A name from the application and window of the first shown step that names either: a step on the
// desktop's own panels belongs to no application.
std::optional<QString> suggestedName(const CaptureSession& session)
{
    const auto first = std::find_if(session.steps.begin(), session.steps.end(), [](const CaptureStep& step) {
        return isCaptured(step.kind) && !step.isSkipped
            && (cleanNamePart(step.target.appName) || cleanNamePart(step.target.windowTitle));
    });
    if (first == session.steps.end())
        return std::nullopt;
    const auto application = cleanNamePart(first->target.appName);
    const auto window = cleanNamePart(first->target.windowTitle);
    QString name;
    if (application && window) {
        name = UnicodeText::equalIgnoringCase(UnicodeText::nfc(*application), UnicodeText::nfc(*window))
            ? *window
            : QVLocalized("intelligence.documentName.appWindow", *application, *window);
    } else if (application || window) {
        name = application ? *application : *window;
    } else {
        return std::nullopt;
    }
    return UnicodeText::graphemePrefix(name, kNameLimit);
}

void clearPlanning(CaptureStep& step)
{
    step.caption.clear();
    step.isSkipped = false;
    step.intelligence.reset();
}

} // namespace

DocumentPlanner::DocumentPlanner(double duplicateWindow) : m_duplicateWindow(duplicateWindow) {}

bool DocumentPlanner::isDuplicate(const CaptureStep& step, const CaptureStep* previousKept) const
{
    // The step's own skip flag is not asked: a duplicate skipped by an earlier pass must be found
    // again, or it would lose its explanation at the next pass while staying skipped.
    if (!step.caption.isEmpty() || !step.annotations.empty() || !previousKept)
        return false;
    if (!isPointerAction(step.kind) && step.kind != ActionKind::shortcut && step.kind != ActionKind::dwell)
        return false;
    if (!previousKept->capturedAt.isValid() || !step.capturedAt.isValid())
        return false;
    const double interval = double(previousKept->capturedAt.msecsTo(step.capturedAt)) / 1000.0;
    if (!(interval >= 0 && interval <= m_duplicateWindow))
        return false;
    return step.kind == previousKept->kind
        && UnicodeText::canonicallyEqual(semanticKey(step), semanticKey(*previousKept));
}

DocumentPlan DocumentPlanner::plan(const CaptureSession& session, const QSet<QUuid>& protectedStepIDs) const
{
    DocumentPlan plan{session, {}};
    std::vector<CaptureStep>& steps = plan.session.steps;
    std::vector<std::optional<PlanningDecision>> decisions(steps.size());
    plan.results.reserve(steps.size());

    const CaptureStep* previousKept = nullptr;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        CaptureStep& step = steps[i];
        if (!isCaptured(step.kind))
            continue;
        Decision decision{PlanningDecision::keep, keepConfidence(step), nullptr};
        bool generatedCaption = false;
        if (!protectedStepIDs.contains(step.id) && !step.isAuthored()) {
            if (const auto skip = intrinsicSkip(step))
                decision = *skip;
            else if (isDuplicate(step, previousKept))
                decision = {PlanningDecision::skipDuplicate, 0.98, QVKey("intelligence.reason.duplicate")};

            if (decision.decision != PlanningDecision::keep)
                step.isSkipped = true;
            const std::optional<QString> observedResult = StepSemanticSummary::observedResult(step);
            if (step.caption.isEmpty() && !step.isSkipped) {
                step.caption = caption(step, observedResult);
                generatedCaption = true;
            }
            std::optional<QString> reason;
            if (decision.reasonKey)
                reason = QVLocalized(QString::fromLatin1(decision.reasonKey));
            step.intelligence = StepIntelligence(IntelligenceSource::local, decision.confidence, std::move(reason),
                                                 StepSemanticSummary::actionTarget(step), observedResult,
                                                 std::nullopt, StepSemanticSummary::evidenceSources(step));
        }
        decisions[i] = decision.decision;
        plan.results.push_back({step.id, decision.decision, decision.confidence, generatedCaption});
        if (!step.isSkipped)
            previousKept = &step;
    }

    applyFlowRelations(steps, decisions);

    if (DocumentNaming::plannerMayRename(plan.session)) {
        if (auto name = suggestedName(plan.session)) {
            plan.session.name = std::move(*name);
            plan.session.nameIntelligenceSource = IntelligenceSource::local;
        }
    }
    return plan;
}

CaptureSession DocumentPlanner::refine(const CaptureSession& session) const
{
    return plan(session).session;
}

DocumentPlan DocumentPlanner::rebuild(const CaptureSession& session, const QSet<QUuid>& protectedStepIDs) const
{
    CaptureSession cleared = session;
    for (CaptureStep& step : cleared.steps) {
        if (isCaptured(step.kind) && !protectedStepIDs.contains(step.id) && !step.isAuthored())
            clearPlanning(step);
    }
    return plan(cleared, protectedStepIDs);
}

DocumentPlan DocumentPlanner::regenerate(const CaptureSession& session) const
{
    CaptureSession cleared = session;
    cleared.nameIntelligenceSource = IntelligenceSource::local;
    for (CaptureStep& step : cleared.steps) {
        if (isCaptured(step.kind))
            clearPlanning(step);
    }
    return plan(cleared);
}

} // namespace qv
