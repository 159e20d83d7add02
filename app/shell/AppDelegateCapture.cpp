// The capture road of the application: starting a capture, following it and
// finishing it, the background enrichment afterwards, and the global hot keys
// that drive it.
#include "AppDelegate.h"

#include "AppSettings.h"
#include "CaptureCountdown.h"
#include "CaptureSessionEnrichment.h"
#include "CaptureStartError.h"
#include "GlobalHotKeys.h"
#include "GuiThread.h"
#include "IntelligenceDiagnostics.h"
#include "PendingEnrichments.h"
#include "PermissionsService.h"
#include "QVLocalized.h"
#include "RedactionProposals.h"
#include "SessionStore.h"
#include "SystemScheduler.h"
#include "capturehud/HUDPanel.h"
#include "capturehud/LiveDocumentPanel.h"
#include "common/ErrorText.h"
#include "library/LibraryModel.h"

#include <QPointer>
#include <QPromise>
#include <QWidget>

#include <algorithm>

namespace qv {

void AppDelegate::beginCapture(CaptureMode mode, const CaptureOptions& options)
{
    // A second start while one counts down or waits for the engine would begin a
    // second capture.
    if (m_startingCapture)
        return;
    if (options.target == CaptureTarget::region && options.region)
        m_settings.setDefaultRegion(*options.region); // proposed for the next capture
    m_startingCapture = true;
    // Live planning with the cloud model needs its key, which the keyring gives now, before the
    // capture: a password it asks for must not take the keyboard of the program to be recorded.
    const bool asksKeyring = isCloudKeyUnread();
    whenCloudKeyKnown([this, start = ++m_captureStarts, mode, options, asksKeyring] {
        if (start != m_captureStarts)
            return; // called off meanwhile
        if (asksKeyring && !cloudIntelligenceConfiguration())
            askToStartWithoutKey(start, mode, options);
        else
            countDownAndStart(mode, options);
    });
}

void AppDelegate::askToStartWithoutKey(quint64 start, CaptureMode mode, const CaptureOptions& options)
{
    // The keyring's prompt holds the whole keyboard, the hot key too: closing it may have been the
    // only way left to call the capture off, so the capture goes on only when the user says so.
    if (!m_parts.alert) {
        countDownAndStart(mode, options);
        return;
    }
    m_closeStartQuestion = alert(
        {.message = QVLocalized(QStringLiteral("capture.start.noKey")),
         .detail = QVLocalized(QStringLiteral("capture.start.noKey.detail")),
         .buttons = {{QVLocalized(QStringLiteral("capture.start.withoutKey")), EditorAlert::ButtonRole::accept},
                     {QVLocalized(QStringLiteral("common.cancel")), EditorAlert::ButtonRole::cancel}}},
        [this, start, mode, options](std::size_t button) {
            if (start != m_captureStarts)
                return; // called off by the hot key, which closed the question
            m_closeStartQuestion = nullptr;
            if (button == 0) {
                countDownAndStart(mode, options);
            } else {
                m_settings.forgetMissingIntelligenceAPIKey();
                callOffStart();
            }
        });
}

void AppDelegate::countDownAndStart(CaptureMode mode, const CaptureOptions& options)
{
    m_windowsAway.putAway();
    if (options.selectedWindow && m_parts.focusWindow)
        m_parts.focusWindow(*options.selectedWindow);
    if (options.countdownSeconds < 1) {
        startCoordinator(mode, options);
        return;
    }
    Scheduler& clock = m_parts.countdownClock ? *m_parts.countdownClock : SystemScheduler::shared();
    m_countdown = std::make_unique<CaptureCountdown>(clock, options.countdownSeconds, [this, mode, options] {
        m_countdown.reset();
        startCoordinator(mode, options);
    });
}

void AppDelegate::startCoordinator(CaptureMode mode, const CaptureOptions& options)
{
    // The window manager has had the countdown to minimise them.
    m_windowsAway.withdrawThoseStillShown();
    const CaptureCoordinator::StepDefaults defaults{.isFramed = m_settings.framesByDefault(),
        .framingTightness = m_settings.framingTightness(),
        .showsClickHighlight = options.highlightClicks,
        .mergeKeystrokes = options.mergeKeystrokes};
    whenFinished(coordinator().start(mode, options.target, options.selectedWindow, options.region, defaults), this,
        [this](QFuture<void> started) {
            m_startingCapture = false;
            try {
                started.waitForFinished(); // rethrows the start's error; a start called off has none
            } catch (const std::exception& error) {
                m_windowsAway.bringBack();
                presentStartFailure(error);
            }
        });
}

void AppDelegate::callOffStart()
{
    ++m_captureStarts; // what was still to come for it (the key, the question's answer) does nothing
    if (const std::function<void()> close = std::exchange(m_closeStartQuestion, nullptr)) {
        // Called off at the question of a start without the key, whose keyring prompt may have
        // been closed only to call it off: the next start asks the keyring again.
        m_settings.forgetMissingIntelligenceAPIKey();
        close();
    }
    m_countdown.reset();
    // An engine already starting keeps nothing of it once its movie answers; the start ends then.
    if (!coordinator().callOffStart())
        m_startingCapture = false;
    m_windowsAway.bringBack();
}

void AppDelegate::presentStartFailure(const std::exception& error)
{
    const auto* startError = dynamic_cast<const CaptureStartError*>(&error);
    if (startError && startError->kind() == CaptureStartError::Kind::screenRecordingDenied) {
        alert({.style = EditorAlert::Style::critical,
                  .message = QVLocalized(QStringLiteral("capture.start.failed")),
                  .detail = errorText(error),
                  .buttons
                  = {{QVLocalized(QStringLiteral("capture.start.openSettings")), EditorAlert::ButtonRole::accept},
                      {QVLocalized(QStringLiteral("common.cancel")), EditorAlert::ButtonRole::cancel}}},
            [this](std::size_t button) {
                if (button == 0)
                    permissions().openSettings(PermissionKind::screenRecording);
            });
        return;
    }
    alert({.style = EditorAlert::Style::critical,
        .message = QVLocalized(QStringLiteral("capture.start.failed")),
        .detail = errorText(error),
        .buttons = {{QVLocalized(QStringLiteral("common.ok")), EditorAlert::ButtonRole::accept}}});
}

std::function<void()> AppDelegate::alert(const EditorAlert& shown, std::function<void(std::size_t button)> answer)
{
    if (!m_parts.alert)
        return {};
    if (!answer)
        answer = [](std::size_t) {};
    return m_parts.alert(shown, std::move(answer));
}

void AppDelegate::syncHUD(CaptureCoordinator::State state)
{
    if (state == CaptureCoordinator::State::idle) {
        m_hud.reset();
        m_liveDocumentPanel.reset();
        return;
    }
    if (m_hud)
        return;
    const QPointer<AppDelegate> self(this);
    // The HUD calls these on a later turn of the event loop, so releasing it from them is safe.
    m_hud = std::make_unique<HUDPanel>(
        coordinator(),
        [self] {
            if (self)
                self->showLiveDocument();
        },
        [self] {
            if (self)
                self->finishCapture();
        });
    m_hud->positionAtTopRight();
    m_hud->orderFront();
}

void AppDelegate::showLiveDocument()
{
    if (!m_liveDocumentPanel) {
        m_liveDocumentPanel = std::make_unique<LiveDocumentPanel>(coordinator(), store());
        m_liveDocumentPanel->positionBesideHUD();
    }
    m_liveDocumentPanel->orderFront();
}

void AppDelegate::togglePause()
{
    if (coordinator().state() == CaptureCoordinator::State::paused)
        coordinator().resume();
    else
        coordinator().pause();
}

void AppDelegate::finishCapture()
{
    if (m_finishCaptureTask)
        return;
    auto task = std::make_shared<QPromise<void>>();
    task->start();
    m_finishCaptureTask = task->future();
    whenFinished(coordinator().finish(), this, [this, task](const QFuture<std::optional<CaptureSession>>& finished) {
        const std::optional<CaptureSession> session
            = finished.isValid() && finished.resultCount() > 0 ? finished.result() : std::nullopt;
        library().reload();
        m_windowsAway.bringBack();
        if (session && !session->steps.empty() && m_settings.opensEditorAfterCapture())
            openEditor(*session);
        else
            windowController().show();
        if (session)
            enrichFinishedCapture(*session);
        m_finishCaptureTask.reset();
        task->finish();
        if (const std::optional<QString> reason = std::exchange(m_captureStoppedReason, std::nullopt))
            alert({.style = EditorAlert::Style::critical,
                .message = QVLocalized(QStringLiteral("capture.stopped")),
                .detail = QVLocalized(QStringLiteral("capture.stopped.detail"), *reason),
                .buttons = {{QVLocalized(QStringLiteral("common.ok")), EditorAlert::ButtonRole::accept}}});
    });
}

void AppDelegate::stopCapture(const QString& reason)
{
    const CaptureCoordinator::State state = coordinator().state();
    if (state != CaptureCoordinator::State::capturing && state != CaptureCoordinator::State::paused)
        return;
    m_captureStoppedReason = reason;
    finishCapture();
}

void AppDelegate::enrichFinishedCapture(const CaptureSession& session)
{
    try {
        PendingEnrichments(store()).mark(session.id);
    } catch (const std::exception&) {
        // A guide whose folder cannot take the note is still enriched now.
    }
    // Its evidence files are written before any manifest names them: clean-up
    // must wait for the merge.
    ++m_enrichments[session.id];
    const QFuture<CaptureSession> work = coordinator().enrichFinalizedSession(session);
    if (work.progressMaximum() > 0) {
        setTextPassProgress(session.id, TextPassProgress{work.progressValue(), work.progressMaximum()});
        auto* progress = new QFutureWatcher<CaptureSession>(this);
        connect(progress, &QFutureWatcherBase::progressValueChanged, this, [this, id = session.id, progress](int read) {
            if (m_textPasses.contains(id))
                setTextPassProgress(id, TextPassProgress{read, progress->progressMaximum()});
        });
        connect(progress, &QFutureWatcherBase::finished, progress, &QObject::deleteLater);
        progress->setFuture(work);
    }
    whenFinished(work, this,
        [this, baseline = session](const QFuture<CaptureSession>& enrichment) {
            const bool last = --m_enrichments[baseline.id] == 0;
            if (last)
                m_enrichments.remove(baseline.id);
            // Work resumed at a start, or for a capture begun before the settings named a cloud
            // model: the keyring is not asked without the user.
            if (isCloudKeyUnread())
                IntelligenceDiagnostics::shared().record(IntelligenceLogLevel::warning, QStringLiteral("planning"),
                    QStringLiteral("Final cloud plan skipped \u00B7 the API key has not been read from the keyring yet"));
            // A failed enrichment leaves the guide as it was; the library is read again either way.
            if (enrichment.resultCount() > 0) {
                const CaptureSession enriched = enrichment.result();
                if (const auto open = m_editors.find(baseline.id); open != m_editors.end()) {
                    open->second->applyBackgroundEnrichment(enriched, baseline); // saved at once
                    PendingEnrichments(store()).clear(baseline.id);
                } else {
                    try {
                        const CaptureSession current = store().load(baseline.id);
                        store().save(CaptureSessionEnrichment::merge(current, baseline, enriched));
                        PendingEnrichments(store()).clear(baseline.id);
                    } catch (const std::exception&) {
                        // A session that cannot be read or written keeps what it has.
                    }
                }
            }
            if (m_textPasses.contains(baseline.id))
                setTextPassProgress(baseline.id, std::nullopt);
            library().reload();
            if (last)
                enrichmentEnded(baseline.id);
        });
}

void AppDelegate::afterWorkAfterCapture(const QUuid& sessionID, std::function<void()> then)
{
    // Before the start's own has begun, a note in the guide's folder says it is owed.
    if (m_enrichments.contains(sessionID)
        || (!m_interruptedEnrichmentsResumed && PendingEnrichments(store()).isMarked(sessionID))) {
        m_afterEnrichment[sessionID].push_back(std::move(then));
        return;
    }
    then();
}

void AppDelegate::enrichmentEnded(const QUuid& sessionID)
{
    for (const std::function<void()>& then : m_afterEnrichment.take(sessionID))
        then();
}

bool AppDelegate::enrichIfOwed(const QUuid& sessionID)
{
    if (m_enrichments.contains(sessionID))
        return true;
    if (!PendingEnrichments(store()).isMarked(sessionID))
        return false;
    try {
        enrichFinishedCapture(store().load(sessionID));
        return true;
    } catch (const std::exception&) {
        // A guide that cannot be read now is tried again at the next start.
        return false;
    }
}

void AppDelegate::setTextPassProgress(const QUuid& sessionID, std::optional<TextPassProgress> progress)
{
    const auto known = m_textPasses.constFind(sessionID);
    if (progress && known != m_textPasses.constEnd() && *known == *progress)
        return;
    if (progress)
        m_textPasses.insert(sessionID, *progress);
    else
        m_textPasses.remove(sessionID);
    if (const auto open = m_editors.find(sessionID); open != m_editors.end())
        open->second->setTextPassProgress(progress);
}

void AppDelegate::resumeInterruptedEnrichments()
{
    // After the start's clean-up and upgrades of the stored guides, which the library's first
    // reading waits for.
    if (!library().isLoaded()) {
        connect(&library(), &LibraryModel::sessionsChanged, this, &AppDelegate::resumeInterruptedEnrichments,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    settleInterruptedDrafts();
    for (const QUuid& sessionID : PendingEnrichments(store()).sessionIDs())
        enrichIfOwed(sessionID);
    m_interruptedEnrichmentsResumed = true;
    // What waited for work that could not begin waits no longer.
    for (const QUuid& sessionID : m_afterEnrichment.keys()) {
        if (!m_enrichments.contains(sessionID))
            enrichmentEnded(sessionID);
    }
}

void AppDelegate::settleInterruptedDrafts()
{
    const std::optional<CaptureSession>& capturing = coordinator().session();
    bool settled = false;
    for (const SessionSummary& draft : library().interruptedDrafts()) {
        if (capturing && capturing->id == draft.id)
            continue;
        try {
            CaptureSession session = store().load(draft.id);
            bool unknown = false;
            for (CaptureStep& step : session.steps) {
                unknown = unknown || step.isSecureFieldSearchUnfinished;
                RedactionProposals::settleUnfinishedSearch(step);
            }
            if (unknown) {
                store().save(session);
                settled = true;
            }
        } catch (const std::exception&) {
            // Tried again at the next start; an export covers such a picture whole meanwhile.
        }
    }
    if (settled)
        library().reload();
}

void AppDelegate::perform(HotKeyAction action)
{
    switch (action) {
    case HotKeyAction::toggleCapture:
        if (coordinator().state() != CaptureCoordinator::State::idle) {
            finishCapture();
        } else if (m_startingCapture) {
            // Pressed again at any moment between the start and the capture's running (the keyring,
            // its question, the countdown, the engine starting): the user calls the capture off.
            callOffStart();
        } else {
            beginCapture(m_settings.defaultMode(), CaptureOptions::fromSettings(m_settings));
        }
        break;
    case HotKeyAction::manualShot:
        coordinator().captureManualStep();
        break;
    case HotKeyAction::togglePause:
        togglePause();
        break;
    case HotKeyAction::undoLastStep:
        coordinator().undoLastStep();
        break;
    }
}

void AppDelegate::setHotKeysEnabled(bool enabled)
{
    if (!enabled) {
        hotKeys().uninstall();
        return;
    }
    const QSet<HotKeyAction> conflicts = hotKeys().install(m_settings.effectiveHotKeyBindings());
    if (conflicts.isEmpty())
        return;
    std::vector<HotKeyAction> sorted(conflicts.begin(), conflicts.end());
    std::sort(sorted.begin(), sorted.end(), [](HotKeyAction a, HotKeyAction b) { return title(a) < title(b); });
    QStringList lines;
    for (const HotKeyAction action : sorted)
        lines.append(m_settings.binding(action).displayString() + u' ' + title(action));
    alert({.message = QVLocalized(QStringLiteral("hotkey.conflict.title")),
        .detail = QVLocalized(QStringLiteral("hotkey.conflict.detail"), lines.join(u'\n')),
        .buttons = {{QVLocalized(QStringLiteral("common.ok")), EditorAlert::ButtonRole::accept}}});
}

} // namespace qv
