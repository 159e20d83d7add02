#include "Regeneration.h"

#include "ChangeReviewSheet.h"
#include "CloudDocumentPlanner.h"
#include "CloudVisualSamples.h"
#include "DocumentGenerationSheet.h"
#include "DocumentPlanner.h"
#include "Error.h"
#include "GuiThread.h"
#include "QVLocalized.h"
#include "common/EditorAlert.h"
#include "editor/EditorModel.h"

#include <QAbstractButton>

#include <utility>

namespace qv {

namespace {

// Duplicate actions closer than this are one step to the planner.
constexpr double duplicateWindow = 1.0;

} // namespace

QString Regeneration::buttonTitle(Moment moment, bool usesCloud)
{
    switch (moment) {
    case Moment::planning:
        return QStringLiteral(" ") + QVLocalized("editor.ai.planning");
    case Moment::proposalReady:
        return QStringLiteral(" ")
            + (usesCloud ? QVLocalized("editor.ai.completed.cloud") : QVLocalized("editor.ai.completed.local"));
    case Moment::made:
    case Moment::reviewClosed:
    case Moment::failed:
        break;
    }
    return QStringLiteral(" ")
        + (usesCloud ? QVLocalized("editor.ai.regenerate.cloud") : QVLocalized("editor.ai.regenerate.local"));
}

Regeneration::Regeneration(EditorModel& model, SessionStore store, CloudConfiguration cloudConfiguration,
                           PrepareCloud prepareCloud, EditorAlertPresenter& alerts, QWidget* window,
                           QAbstractButton* button, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_store(std::move(store))
    , m_cloudConfiguration(std::move(cloudConfiguration))
    , m_prepareCloud(std::move(prepareCloud))
    , m_alerts(alerts)
    , m_window(window)
    , m_button(button)
{
}

Regeneration::~Regeneration()
{
    windowWillClose();
}

bool Regeneration::usesConfiguredCloudIntelligence() const
{
    return m_cloudConfiguration && m_cloudConfiguration().has_value();
}

void Regeneration::followCloudIntelligence()
{
    if (m_button)
        m_button->setText(buttonTitle(m_moment, usesConfiguredCloudIntelligence()));
}

void Regeneration::regenerateClicked()
{
    if (m_isClosed || m_isPreparingCloud || m_isPlanning)
        return;
    if (!m_prepareCloud) {
        route();
        return;
    }
    // The click is routed by what was got: the options sheet only once the key has come.
    m_isPreparingCloud = true;
    m_prepareCloud([self = QPointer<Regeneration>(this)] {
        if (!self)
            return;
        self->m_isPreparingCloud = false;
        if (!self->m_isClosed)
            self->route();
    });
}

void Regeneration::route()
{
    if (usesConfiguredCloudIntelligence())
        presentGenerationSheet();
    else
        regenerateDocument(DocumentGenerationPreferences::defaults());
}

void Regeneration::presentGenerationSheet()
{
    if (!m_window || m_generationSheet)
        return;
    const QPointer<Regeneration> self(this);
    m_generationSheet = new DocumentGenerationSheet(
        m_preferences,
        [self] {
            if (self)
                self->endGenerationSheet();
        },
        [self](const DocumentGenerationPreferences& preferences) {
            if (!self)
                return;
            self->m_preferences = preferences;
            self->endGenerationSheet();
            self->regenerateDocument(preferences);
        },
        m_window);
    m_generationSheet->open();
}

void Regeneration::endGenerationSheet()
{
    if (!m_generationSheet)
        return;
    DocumentGenerationSheet* sheet = m_generationSheet;
    m_generationSheet = nullptr;
    sheet->dismiss();
    sheet->deleteLater();
}

void Regeneration::regenerateDocument(const DocumentGenerationPreferences& preferences)
{
    if (m_isPlanning || m_isClosed)
        return;
    m_isPlanning = true;
    setButton(Moment::planning);
    const CaptureSession session = m_model.session();
    // The button shows its planning state before the work starts, on the next turn.
    QMetaObject::invokeMethod(
        this,
        [this, session, preferences] {
            if (m_isClosed)
                return;
            CaptureSession proposal = DocumentPlanner(duplicateWindow).regenerate(session).session;
            // The same rule as the button's text: a guide is never sent while the window says local.
            const std::optional<CloudIntelligenceConfiguration> cloud =
                m_cloudConfiguration ? m_cloudConfiguration() : std::nullopt;
            if (!cloud) {
                propose(proposal);
                return;
            }
            const CloudDocumentPlanner planner(this, CloudVisualSamples::screenshotLoader(m_store));
            // The cloud model refines the regenerated guide, not the guide as the editor holds it.
            m_refinement = planner.refine(proposal, *cloud, preferences);
            whenFinished(*m_refinement, this, [this](QFuture<CaptureSession> refinement) {
                m_refinement.reset();
                if (m_isClosed)
                    return; // the window closed: nothing is shown
                try {
                    refinement.waitForFinished(); // gives the planner's failure
                } catch (...) {
                    fail(errorDescription(std::current_exception()));
                    return;
                }
                if (refinement.resultCount() == 0) {
                    m_isPlanning = false;
                    setButton(Moment::failed);
                    return;
                }
                propose(refinement.result());
            });
        },
        Qt::QueuedConnection);
}

void Regeneration::propose(const CaptureSession& proposal)
{
    m_isPlanning = false;
    // Against the session as it is now, with the edits the author made while planning ran.
    DocumentChangeSet changeSet(m_model.session(), proposal);
    setButton(Moment::proposalReady);
    presentReview(std::move(changeSet));
}

void Regeneration::fail(const QString& description)
{
    m_isPlanning = false;
    setButton(Moment::failed);
    if (!m_window)
        return;
    m_alerts.present(EditorAlert{.style = EditorAlert::Style::informational,
                                 .message = QVLocalized("editor.ai.failed"),
                                 .detail = QVLocalized("editor.ai.failed.detail", description),
                                 .buttons = {{QVLocalized("common.ok"), EditorAlert::ButtonRole::accept}}},
                     [](std::size_t) {});
}

void Regeneration::presentReview(DocumentChangeSet changeSet)
{
    if (!m_window || m_reviewSheet)
        return; // the change set is dropped
    const QPointer<Regeneration> self(this);
    ChangeReviewSheet::Actions actions;
    const auto dismiss = [self] {
        if (self)
            self->dismissReview();
    };
    actions.onCancel = dismiss;
    actions.onDone = dismiss;
    actions.onApply = [self, changeSet](const QSet<DocumentChangeID>& acceptedIDs) {
        if (!self)
            return;
        EditorModel& model = self->m_model;
        // One undoable edit; the window's title follows the name it gives.
        model.applyIntelligence(changeSet.applying(acceptedIDs, model.session()), false);
        model.saveNow(); // a failure shows in the saved state, and at close
    };
    actions.onUndo = [self] {
        if (!self)
            return;
        self->m_model.undo();
        self->m_model.saveNow();
    };
    m_reviewSheet = new ChangeReviewSheet(std::move(changeSet), std::move(actions), m_window);
    m_reviewSheet->open();
}

void Regeneration::dismissReview()
{
    if (!m_reviewSheet)
        return;
    ChangeReviewSheet* sheet = m_reviewSheet;
    m_reviewSheet = nullptr;
    sheet->dismiss();
    sheet->deleteLater();
    setButton(Moment::reviewClosed);
}

void Regeneration::setButton(Moment moment)
{
    m_moment = moment;
    if (!m_button)
        return;
    m_button->setText(buttonTitle(moment, usesConfiguredCloudIntelligence()));
    switch (moment) {
    case Moment::planning:
        // Disabled, it loses the focus to the next control; it gets it back once it can act again.
        m_buttonHadFocus = m_button->window()->focusWidget() == m_button;
        m_button->setEnabled(false);
        break;
    case Moment::made:
    case Moment::proposalReady:
    case Moment::failed:
        m_button->setEnabled(true);
        if (std::exchange(m_buttonHadFocus, false))
            m_button->setFocus(Qt::OtherFocusReason);
        break;
    case Moment::reviewClosed:
        break;
    }
}

void Regeneration::windowWillClose()
{
    if (m_isClosed)
        return;
    m_isClosed = true;
    if (m_refinement)
        m_refinement->cancel(); // aborts the request
    endGenerationSheet();
    if (m_reviewSheet) {
        ChangeReviewSheet* sheet = m_reviewSheet;
        m_reviewSheet = nullptr;
        sheet->dismiss();
        sheet->deleteLater();
    }
}

} // namespace qv
