// The capture coordinator's state, its published properties, pausing and finishing.
#include "CaptureCoordinator.h"

#include "CaptureCoordinatorJobs.h"
#include "IntelligenceDiagnostics.h"
#include "QVLocalized.h"
#include "RecordingStoragePolicy.h"
#include "RememberingTextRecognizer.h"
#include "SystemScheduler.h"
#include "TextFormatter.h"
#include "UuidText.h"

namespace qv {
namespace {

DwellDetector captureDwellDetector()
{
    return DwellDetector(DwellDetector::Seconds(1.5), 8, 40, DwellDetector::Seconds(2));
}

} // namespace

CaptureCoordinator::StepDefaults CaptureCoordinator::StepDefaults::resolved(CaptureTarget target) const
{
    StepDefaults copy = *this;
    if (target == CaptureTarget::fullScreen)
        copy.isFramed = false;
    return copy;
}

CaptureCoordinator::CaptureCoordinator(SessionStore store, PermissionsService& permissions,
                                       std::optional<QString> ignoredBundleID,
                                       CloudVisualSamples::AssetLoader visualAssetLoader,
                                       CloudConfigurationSource cloudConfiguration,
                                       std::function<bool()> automaticRedactionEnabled, CaptureDevices devices,
                                       QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_permissions(permissions)
    , m_ignoredBundleID(std::move(ignoredBundleID))
    , m_cloudConfiguration(std::move(cloudConfiguration))
    , m_automaticRedactionEnabled(std::move(automaticRedactionEnabled))
    , m_scheduler(devices.scheduler ? *devices.scheduler : SystemScheduler::shared())
    , m_inspector(devices.inspector ? devices.inspector : CaptureInspector::system())
    , m_questions(m_inspector,
                  devices.inspectorThread ? *devices.inspectorThread
                  : devices.inspector     ? InspectorThread::immediate()
                                          : InspectorThread::system(),
                  m_scheduler)
    , m_screen(devices.screen ? *devices.screen : ScreenSource::system())
    , m_windows(devices.windows ? *devices.windows : WindowSystem::system())
    , m_screenshots(devices.screenshots ? std::move(devices.screenshots) : ScreenshotWriter::background(m_store))
    , m_makeMonitor(devices.makeMonitor ? std::move(devices.makeMonitor)
                                        : [](EventTapMonitor::Handler handler) {
                                              return std::make_unique<EventTapMonitor>(true, std::move(handler));
                                          })
    , m_startRecorder(devices.startRecorder
                          ? std::move(devices.startRecorder)
                          : [this](QString path, CaptureRecorder::Request request, QObject* context,
                                   CaptureRecorder::Started done) {
                                CaptureRecorder::startScreen(std::move(path), std::move(request), m_screen, m_windows,
                                                             context, std::move(done));
                            })
    , m_availableCapacity(devices.availableCapacity ? std::move(devices.availableCapacity)
                                                    : RecordingStoragePolicy::availableCapacity)
    // One reading of each screenshot serves the live requests, the redaction proposals and the
    // final request.
    , m_textRecognizer(std::make_shared<RememberingTextRecognizer>(
          devices.textRecognizer ? std::move(devices.textRecognizer) : TextRecognizer::platformDefault()))
    , m_cloudPlanner(this, std::move(visualAssetLoader),
                     CloudPlannerOptions{.scheduler = devices.scheduler, .textRecognizer = m_textRecognizer})
    , m_capturer(m_screen, m_windows)
    , m_frames(m_screen)
    , m_manifests(m_store, [this](const std::optional<QString>& error) { manifestWritten(error); })
    , m_dwell(captureDwellDetector())
    , m_clickTargets(
          [this](QPointF point, Scheduler::Duration deadline, Scheduler::Duration patience,
                 std::function<void(ClickTargetReader::Answer)> answered) {
              m_questions.ask<std::optional<ActionTarget>>(
                  [point](CaptureInspector& inspector) { return inspector.target(point); }, deadline,
                  [answered](std::optional<std::optional<ActionTarget>> target, InspectorQuestions::Timing timing) {
                      answered({target ? std::move(*target) : std::nullopt, timing.askedAt, timing.answeredAt});
                  },
                  patience);
          },
          m_scheduler, ClickTargetReader::Timing{},
          [this] { return m_windowsAtPress ? *m_windowsAtPress : m_windows.windows(); })
    , m_writeChain(m_scheduler)
{
}

CaptureCoordinator::~CaptureCoordinator() = default;

// Published properties -------------------------------------------------------------------------

void CaptureCoordinator::setState(State state)
{
    m_state = state;
    Q_EMIT stateChanged();
}

void CaptureCoordinator::setStepCount(int count)
{
    m_stepCount = count;
    Q_EMIT stepCountChanged();
}

void CaptureCoordinator::setLastStepTitle(std::optional<QString> title)
{
    m_lastStepTitle = std::move(title);
    Q_EMIT lastStepTitleChanged();
}

void CaptureCoordinator::setLastStepContext(std::optional<QString> context)
{
    m_lastStepContext = std::move(context);
    Q_EMIT lastStepContextChanged();
}

void CaptureCoordinator::setLastError(QString error)
{
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
}

void CaptureCoordinator::setSession(std::optional<CaptureSession> session)
{
    m_session = std::move(session);
    Q_EMIT sessionChanged();
}

void CaptureCoordinator::stopForWriteFailure(const QString& error)
{
    setLastError(error);
    if (m_writingFailed || (m_state != State::capturing && m_state != State::paused))
        return;
    m_writingFailed = true;
    Q_EMIT writingFailed(error);
}

void CaptureCoordinator::setIntelligenceState(IntelligenceState state)
{
    m_intelligenceState = state;
    Q_EMIT intelligenceStateChanged();
}

// Beginning (the start itself and its checks are in CaptureCoordinatorStart.cpp) ----------------

void CaptureCoordinator::resetForCapture(CaptureSession session, bool noRegion)
{
    setSession(std::move(session));
    setStepCount(0);
    m_screenshotOrdinal = 0;
    m_lastClickAt.reset();
    m_lastClickStepID.reset();
    m_lastHover.reset();
    m_shortcutDeduplicator.reset();
    m_pendingScrollPoint.reset();
    m_pendingScrollDeltaY = 0;
    m_scrollSettle.cancel();
    m_manuallyIncludedStepIDs.clear();
    m_typingTraces.clear();
    m_typingTraces.noteWindows(m_windows.windows());
    m_typingTracesApplied = 0;
    m_typingRunsAtStore.clear();
    ++m_outcomeObservationGeneration;
    cancelOutcomeObservation();
    m_passwordFieldLook.reset();
    m_passwordFieldLookTimer.cancel();
    setLastStepTitle(std::nullopt);
    setLastStepContext(std::nullopt);
    if (noRegion) {
        setLastError(QVLocalized("capture.error.noRegion"));
    } else {
        m_lastError.reset();
        Q_EMIT lastErrorChanged();
    }
    m_manifestSaveFailing = false;
    m_writingFailed = false;
    m_questions.unhurry();
    setIntelligenceState(m_cloudConfiguration() ? IntelligenceState::waiting : IntelligenceState::local);
}

void CaptureCoordinator::startCapturing()
{
    try {
        m_frames.start();
    } catch (const Error& error) {
        setLastError(QVLocalized("capture.error.liveFrames", error.errorDescription()));
    }
    m_dwell = captureDwellDetector();
    m_clickTargets.reset();
    m_monitor = m_makeMonitor([this](const InputEvent& event) {
        if (mayChangeThePage(event))
            ++m_pageInputs;
        handle(event);
    });
    if (!m_monitor->start())
        setLastError(QVLocalized("capture.error.noInputMonitoring"));
    setState(State::capturing);
}

void CaptureCoordinator::beginCapture(CaptureSession session, StepDefaults defaults,
                                      std::optional<CaptureWindowSelection> selectedWindow,
                                      std::shared_ptr<CaptureRecorder> recorder)
{
    Q_ASSERT(m_state == State::idle);
    m_selectedWindow = std::move(selectedWindow);
    m_stepDefaults = defaults.resolved(session.target);
    resetForCapture(std::move(session), false);
    m_recorder = std::move(recorder);
    m_recordingStartedAt = m_scheduler.now();
    m_recordingPausedAt.reset();
    m_accumulatedRecordingPause = {};
    startCapturing();
}

// Pausing --------------------------------------------------------------------------------------

bool CaptureCoordinator::pause()
{
    if (m_state != State::capturing)
        return false;
    flushScroll();
    flushTyping();
    m_dwellTimer.cancel();
    m_clickTargets.reset();
    if (m_recorder)
        m_recorder->pause();
    m_recordingPausedAt = m_scheduler.now();
    setState(State::paused);
    return true;
}

bool CaptureCoordinator::resume()
{
    if (m_state != State::paused)
        return false;
    m_dwell.reset();
    if (m_recordingPausedAt) {
        m_accumulatedRecordingPause += m_scheduler.now() - *m_recordingPausedAt;
        m_recordingPausedAt.reset();
    }
    if (m_recorder)
        m_recorder->resume();
    setState(State::capturing);
    return true;
}

// Finishing ------------------------------------------------------------------------------------

QFuture<std::optional<CaptureSession>> CaptureCoordinator::finish()
{
    auto promise = std::make_shared<QPromise<std::optional<CaptureSession>>>();
    QFuture<std::optional<CaptureSession>> future = promise->future();
    promise->start();
    if (m_state != State::capturing && m_state != State::paused) {
        promise->addResult(std::nullopt);
        promise->finish();
        return future;
    }

    flushScroll();
    flushTyping();
    m_dwellTimer.cancel();
    m_clickTargets.reset();
    if (m_monitor) {
        m_monitor->stop();
        m_monitor.reset();
    }
    setState(State::finishing);
    // The steps still queued wait for no program beyond this: the user asked to end now.
    m_questions.hurry(m_scheduler.now() + AnswerLimit::finishing);

    // What is queued now is what the finished session waits for.
    auto chainCaughtUp = std::make_shared<bool>(false);
    m_writeChain.enqueue([chainCaughtUp](const StepWriteChain::Done& done) {
        *chainCaughtUp = true;
        done();
    });
    std::shared_ptr<PendingObservation> observation = m_outcomeObservation;

    // The movie closes on its own thread while the live frames stop here.
    if (m_recorder) {
        // The callback keeps the recorder until it has returned.
        std::shared_ptr<CaptureRecorder> recorder = std::move(m_recorder);
        recorder->finish(this, [this, recorder, promise, chainCaughtUp, observation](
                                   const CaptureRecorder::Outcome& outcome) {
            movieFinished(outcome);
            finishAfterMovie(promise, chainCaughtUp, observation);
        });
        m_frames.stop();
        return future;
    }
    m_frames.stop();
    finishAfterMovie(promise, chainCaughtUp, observation);
    return future;
}

void CaptureCoordinator::movieFinished(const CaptureRecorder::Outcome& outcome)
{
    if (outcome.duration) {
        QString sessionText;
        if (m_session) {
            CaptureSession session = *m_session;
            session.recordingDuration = outcome.duration;
            sessionText = uuidText(session.id);
            setSession(std::move(session));
        }
        const FormatArgument arguments[] = {*outcome.duration, sessionText};
        IntelligenceDiagnostics::shared().record(IntelligenceLogLevel::success, QStringLiteral("recording"),
                                                 TextFormatter::format(u"Saved · %.1f s · %@", arguments));
        // Written up to a failure: what was written stays, and the failure is said too.
        if (!outcome.errorDescription.isEmpty()) {
            setLastError(QVLocalized("capture.error.videoWrite", outcome.errorDescription));
            IntelligenceDiagnostics::shared().record(IntelligenceLogLevel::error, QStringLiteral("recording"),
                                                     QStringLiteral("Cut short · ") + outcome.errorDescription);
        }
        return;
    }
    setLastError(QVLocalized("capture.error.videoFinalize", outcome.errorDescription));
    IntelligenceDiagnostics::shared().record(IntelligenceLogLevel::error, QStringLiteral("recording"),
                                             QStringLiteral("Save failed · ") + outcome.errorDescription);
    // The recorder removed the movie it could not finish: the guide must not point at a missing file.
    if (m_session) {
        CaptureSession session = *m_session;
        session.recordingFile.reset();
        setSession(std::move(session));
    }
}

void CaptureCoordinator::finishAfterMovie(const std::shared_ptr<QPromise<std::optional<CaptureSession>>>& promise,
                                          const std::shared_ptr<bool>& chainCaughtUp,
                                          const std::shared_ptr<PendingObservation>& observation)
{
    m_recordingStartedAt.reset();
    m_recordingPausedAt.reset();
    m_accumulatedRecordingPause = {};

    // Every step queued before the end is written, then the last observation has had its look.
    auto afterChain = [this, promise, observation] {
        if (observation && !observation->hasEnded) {
            observation->whenEnded = [this, promise] { closeCapture(promise); };
            return;
        }
        closeCapture(promise);
    };
    if (*chainCaughtUp) {
        afterChain();
        return;
    }
    m_writeChain.enqueue([afterChain](const StepWriteChain::Done& done) {
        afterChain();
        done();
    });
}

void CaptureCoordinator::closeCapture(const std::shared_ptr<QPromise<std::optional<CaptureSession>>>& promise)
{
    m_outcomeObservation.reset();
    m_passwordFieldLook.reset();
    m_passwordFieldLookTimer.cancel();
    invalidateLiveCloudPlanning();
    setState(State::idle);
    m_selectedWindow.reset();

    std::optional<CaptureSession> finished = m_session;
    if (finished) {
        // A title the typing gave a window, told late, is in no step, nor in the guide's name.
        if (cleanStoredTargets(*finished))
            finished = m_planner.plan(*finished, m_manuallyIncludedStepIDs).session;
        finished->isFinished = true;
        m_manifests.save(*finished);
        if (const std::optional<QString> error = m_manifests.flush()) {
            setLastError(QVLocalized("capture.error.saveFailed", *error));
            IntelligenceDiagnostics::shared().record(IntelligenceLogLevel::error, QStringLiteral("capture"),
                                                     QStringLiteral("Save failed · ") + *error);
        }
    }
    setSession(std::nullopt);
    promise->addResult(std::move(finished));
    promise->finish();
}

// Publishing and saving ------------------------------------------------------------------------

void CaptureCoordinator::publishPlanned(CaptureSession session, const std::optional<QString>& titleWhenAllSkipped)
{
    publish(std::move(session), titleWhenAllSkipped);
    scheduleCloudPlanning(*m_session);
}

void CaptureCoordinator::publish(CaptureSession session, const std::optional<QString>& titleWhenAllSkipped)
{
    const int count = session.captureCount();
    std::optional<QString> title = titleWhenAllSkipped;
    for (auto step = session.steps.rbegin(); step != session.steps.rend(); ++step) {
        if (!step->isSkipped) {
            title = step->title;
            break;
        }
    }
    saveLive(session);
    setSession(std::move(session));
    setStepCount(count);
    setLastStepTitle(std::move(title));
}

void CaptureCoordinator::saveLive(const CaptureSession& session)
{
    m_manifests.save(session);
}

void CaptureCoordinator::manifestWritten(const std::optional<QString>& error)
{
    // A disk that refuses the manifest is said once, not at every step; a later success re-arms it.
    if (!error) {
        m_manifestSaveFailing = false;
        return;
    }
    if (m_manifestSaveFailing || m_state == State::idle)
        return;
    m_manifestSaveFailing = true;
    setLastError(QVLocalized("capture.error.saveFailed", *error));
}

} // namespace qv
