#include "EditorClosing.h"

#include "GuiThread.h"
#include "QVLocalized.h"
#include "editor/EditorModel.h"

#include <QPointer>

namespace qv {

EditorClosing::EditorClosing(EditorModel& model, EditorAlertPresenter& alerts, Actions actions, QObject* parent)
    : QObject(parent), m_model(model), m_alerts(alerts), m_actions(std::move(actions))
{
}

bool EditorClosing::isSavedOrSavesNow() const
{
    // A text mark placed and never typed into is not kept.
    m_model.endTextEditing();
    return m_allowsCloseWithoutSaving || m_model.isSaved() || m_model.saveNow();
}

bool EditorClosing::windowShouldClose()
{
    if (isSavedOrSavesNow())
        return true;
    const QPointer<EditorClosing> self(this);
    presentSaveFailure(
        [self] {
            if (self && self->m_actions.closeWindow)
                self->m_actions.closeWindow(); // the check now finds the guide saved
        },
        [self] {
            if (!self)
                return;
            self->m_allowsCloseWithoutSaving = true;
            if (self->m_actions.closeWindow)
                self->m_actions.closeWindow();
        });
    return false;
}

bool EditorClosing::prepareForApplicationTermination()
{
    if (isSavedOrSavesNow())
        return true;
    if (m_actions.bringForward)
        m_actions.bringForward();
    const QPointer<EditorClosing> self(this);
    const std::function<void()> requestTermination = m_actions.requestTermination;
    presentSaveFailure(
        [requestTermination] {
            if (requestTermination)
                requestTermination();
        },
        [self, requestTermination] {
            if (!self)
                return;
            self->m_allowsCloseWithoutSaving = true;
            if (self->m_actions.closeWindow)
                self->m_actions.closeWindow(); // passes the check at once; the clean-up does not save
            // Posted to the application, not to this editor: the window's owner lets go of the
            // editor on the same turn, before the application asks the other editors again.
            if (requestTermination)
                onGuiThread(requestTermination);
        });
    return false;
}

void EditorClosing::presentSaveFailure(std::function<void()> onSaved, std::function<void()> onDiscard)
{
    if (m_isPresentingSaveFailure)
        return; // one alert at a time: this request and its actions are dropped
    m_isPresentingSaveFailure = true;
    const QString reason = m_model.lastSaveError() ? m_model.lastSaveErrorDescription() : QString();
    const QPointer<EditorClosing> self(this);
    m_alerts.present(saveFailureAlert(m_model.session().name, reason),
                     [self, onSaved = std::move(onSaved), onDiscard = std::move(onDiscard)](std::size_t button) {
                         if (!self)
                             return;
                         self->m_isPresentingSaveFailure = false;
                         switch (SaveFailureChoice(button)) {
                         case SaveFailureChoice::retry:
                             if (self->m_model.saveNow()) {
                                 onSaved();
                                 return;
                             }
                             // Shown again with the new error once this alert is gone.
                             QMetaObject::invokeMethod(
                                 self.data(),
                                 [self, onSaved, onDiscard] {
                                     if (self)
                                         self->presentSaveFailure(onSaved, onDiscard);
                                 },
                                 Qt::QueuedConnection);
                             return;
                         case SaveFailureChoice::cancel:
                             return; // the window stays open and the autosave goes on
                         case SaveFailureChoice::discard:
                             onDiscard();
                             return;
                         }
                     });
}

EditorAlert EditorClosing::saveFailureAlert(const QString& name, const QString& reason)
{
    const QString shownReason = reason.isEmpty() ? QVLocalized("editor.saveFailed.unknown") : reason;
    return EditorAlert{
        .style = EditorAlert::Style::critical,
        .message = QVLocalized("editor.saveFailed.title"),
        .detail = QVLocalized("editor.saveFailed.detail", name, shownReason),
        .buttons = {{QVLocalized("editor.saveFailed.retry"), EditorAlert::ButtonRole::accept},
                    {QVLocalized("common.cancel"), EditorAlert::ButtonRole::cancel},
                    {QVLocalized("editor.saveFailed.discard"), EditorAlert::ButtonRole::destructive}},
    };
}

void EditorClosing::addCleanUp(std::function<void()> stop)
{
    m_cleanUps.push_back(std::move(stop));
}

void EditorClosing::windowWillClose()
{
    std::vector<std::function<void()>> cleanUps;
    cleanUps.swap(m_cleanUps);
    for (const std::function<void()>& stop : cleanUps) {
        if (stop)
            stop();
    }
    if (!m_allowsCloseWithoutSaving)
        m_model.saveNow();
    if (m_actions.closed)
        m_actions.closed();
}

} // namespace qv
