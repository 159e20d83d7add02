#include "HUDPresentation.h"

#include "QVLocalized.h"

namespace qv {

namespace {

using State = CaptureCoordinator::State;
using Intelligence = CaptureCoordinator::IntelligenceState;
using Tint = HUDPresentation::Tint;

struct PlanningLook {
    const char* symbol;
    Tint tint;
    const char* helpKey;
};

PlanningLook planningLook(Intelligence state)
{
    switch (state) {
    case Intelligence::local:
        return {"sparkles", Tint::faintWhite, QVKey("hud.ai.local")};
    case Intelligence::waiting:
        return {"ellipsis", Tint::faintWhite, QVKey("hud.ai.waiting")};
    case Intelligence::planning:
        return {"sparkles", Tint::accent, QVKey("hud.ai.planning")};
    case Intelligence::completed:
        return {"checkmark", Tint::green, QVKey("hud.ai.completed")};
    case Intelligence::fallback:
        return {"exclamationmark.triangle", Tint::yellow, QVKey("hud.ai.fallback")};
    }
    return {"sparkles", Tint::faintWhite, QVKey("hud.ai.local")};
}

QString statusKeyOf(State state)
{
    switch (state) {
    case State::idle:
        return {};
    case State::capturing:
        return QString::fromLatin1(QVKey("menu.status.capturing"));
    case State::paused:
        return QString::fromLatin1(QVKey("menu.status.paused"));
    case State::finishing:
        return QString::fromLatin1(QVKey("capture.finishing"));
    }
    return {};
}

} // namespace

HUDPresentation HUDPresentation::of(State state, int stepCount, Intelligence intelligence, bool canUndo)
{
    const bool finishing = state == State::finishing;
    const bool paused = state == State::paused;
    const PlanningLook planning = planningLook(intelligence);

    HUDPresentation shown;
    shown.dot = state == State::capturing ? Tint::accent : Tint::muted;
    shown.statusKey = statusKeyOf(state);
    shown.stepCountText = u'#' + QString::number(stepCount);
    shown.stepCount = stepCount;
    shown.intelligenceSymbol = QString::fromLatin1(planning.symbol);
    shown.intelligenceTint = planning.tint;
    shown.intelligenceHelpKey = QString::fromLatin1(planning.helpKey);
    shown.pauseSymbol = paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill");
    shown.resumes = paused;
    shown.buttonsEnabled = !finishing;
    shown.menu = {{
        {QString::fromLatin1(QVKey("liveDocument.open")), true},
        {},
        {QString::fromLatin1(QVKey("capture.undoLastStep")), canUndo && !finishing},
        {QString::fromLatin1(paused ? QVKey("capture.resume") : QVKey("capture.pause")), !finishing},
        {},
        {QString::fromLatin1(QVKey("capture.finish")), !finishing},
    }};
    return shown;
}

HUDPresentation HUDPresentation::of(const CaptureCoordinator& coordinator)
{
    return of(coordinator.state(), coordinator.stepCount(), coordinator.intelligenceState(), coordinator.canUndo());
}

} // namespace qv
