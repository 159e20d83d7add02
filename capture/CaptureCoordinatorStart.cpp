// Starting a capture: the permission, the storage check, the new draft session, its movie, then the
// live frames and the input listener.
#include "CaptureCoordinator.h"

#include "CaptureStartError.h"
#include "IntelligenceDiagnostics.h"
#include "OwnWindows.h"
#include "PermissionsService.h"
#include "QVLocalization.h"
#include "QVLocalized.h"
#include "RecordingStoragePolicy.h"
#include "ScreenVideoRecorder.h"
#include "UuidText.h"

#include <cmath>

namespace qv {
namespace {

const QString recordingFileName = QStringLiteral("recording.mov");
const QString separator = QStringLiteral(" \u00B7 ");

// The region to record, when it is one: finite, with a width and a height.
std::optional<QRectF> usableRegion(const std::optional<QRectF>& region)
{
    if (!region)
        return std::nullopt;
    const QRectF rect = region->normalized();
    const bool finite = std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
                        && std::isfinite(rect.height());
    if (!finite || !(rect.width() > 0) || !(rect.height() > 0))
        return std::nullopt;
    return rect;
}

void log(IntelligenceLogLevel level, const QString& operation, const QString& message)
{
    IntelligenceDiagnostics::shared().record(level, operation, message);
}

} // namespace

QFuture<void> CaptureCoordinator::start(CaptureMode mode, CaptureTarget target,
                                        std::optional<CaptureWindowSelection> selectedWindow,
                                        std::optional<QRectF> region, StepDefaults defaults)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    // A second start while the first waits for its movie would make a second session and movie.
    if (m_state != State::idle || m_isStarting) {
        promise->finish();
        return future;
    }
    m_selectedWindow = selectedWindow;
    try {
        m_permissions.refresh();
        if (!m_permissions.canCapture())
            throw CaptureStartError::screenRecordingDenied();

        const std::optional<QRectF> recordedRegion = usableRegion(region);
        const bool noRegion = target == CaptureTarget::region && !recordedRegion;
        const CaptureTarget effectiveTarget = noRegion ? CaptureTarget::fullScreen : target;
        m_stepDefaults = defaults.resolved(effectiveTarget);

        // Every capture records its movie: an hour of it must fit.
        const RecordingStoragePolicy::Decision decision = RecordingStoragePolicy::evaluate(
            m_availableCapacity(m_store.root()),
            ScreenVideoRecorder::estimatedBitRate(effectiveTarget, selectedWindow, recordedRegion, m_screen, m_windows),
            RecordingStoragePolicy::plannedDuration);
        const QString sizes = QStringLiteral(" \u00B7 estimate ") + QString::number(decision.estimatedVideoBytes)
                              + QStringLiteral(" \u00B7 required ") + QString::number(decision.requiredBytes);
        const QString available = QStringLiteral(" \u00B7 available ") + QString::number(decision.availableBytes);
        switch (decision.kind) {
        case RecordingStoragePolicy::Decision::Kind::sufficient:
            log(IntelligenceLogLevel::success, QStringLiteral("recording.storage"),
                QStringLiteral("Preflight passed") + available + sizes);
            break;
        case RecordingStoragePolicy::Decision::Kind::insufficient:
            log(IntelligenceLogLevel::error, QStringLiteral("recording.storage"),
                QStringLiteral("Preflight blocked") + available + sizes);
            throw CaptureStartError::insufficientStorage(decision.availableBytes, decision.estimatedVideoBytes,
                                                         decision.requiredBytes);
        case RecordingStoragePolicy::Decision::Kind::capacityUnavailable:
            log(IntelligenceLogLevel::warning, QStringLiteral("recording.storage"),
                QStringLiteral("Capacity unavailable; recording allowed") + sizes);
            break;
        }

        const QDateTime now = m_scheduler.currentDateTime();
        CaptureSession session{.id = QUuid::createUuid(),
                               .name = CaptureSession::defaultName(now),
                               .createdAt = now,
                               .updatedAt = now,
                               .mode = mode,
                               .target = effectiveTarget,
                               .regionRect = effectiveTarget == CaptureTarget::region ? recordedRegion : std::nullopt,
                               .sourceLanguage = QVLocalization::currentLanguage(),
                               .isFinished = false};
        try {
            m_store.create(session);
        } catch (...) {
            // The folders made before the failure would stay as an empty draft in the library.
            try {
                m_store.deleteSession(session.id);
            } catch (...) {
            }
            throw;
        }
        resetForCapture(session, noRegion);
        m_capturer.prepare();

        m_isStarting = true;
        m_startCalledOff = false;
        m_startRecorder(m_store.recordingURL(session.id, recordingFileName),
                        {effectiveTarget, selectedWindow,
                         effectiveTarget == CaptureTarget::region ? recordedRegion : std::nullopt},
                        this,
                        [this, promise](std::shared_ptr<CaptureRecorder> recorder, const QString& errorDescription) {
                            recorderStarted(promise, std::move(recorder), errorDescription);
                        });
    } catch (...) {
        promise->setException(std::current_exception());
        promise->finish();
    }
    return future;
}

void CaptureCoordinator::recorderStarted(const std::shared_ptr<QPromise<void>>& promise,
                                         std::shared_ptr<CaptureRecorder> recorder, const QString& errorDescription)
{
    if (!recorder || !m_session || m_startCalledOff) {
        m_recorder = std::move(recorder);
        undoStart(promise, m_startCalledOff ? std::nullopt : std::optional<QString>(errorDescription));
        return;
    }
    m_recorder = std::move(recorder);
    m_recorder->whenWritingFails(this, [this](const QString& reason) {
        stopForWriteFailure(QVLocalized("capture.error.videoWrite", reason));
    });
    m_recordingStartedAt = m_scheduler.now();
    m_recordingPausedAt.reset();
    m_accumulatedRecordingPause = {};
    CaptureSession session = *m_session;
    session.recordingFile = recordingFileName;
    setSession(session);
    try {
        m_store.save(session);
    } catch (...) {
        undoStart(promise, describeError(std::current_exception()));
        return;
    }
    log(IntelligenceLogLevel::success, QStringLiteral("recording"),
        QStringLiteral("Started") + separator + toString(session.mode) + separator + toString(session.target)
            + separator + uuidText(session.id));
    m_isStarting = false;
    OwnWindows::releaseHoldsUntilPress();
    startCapturing();
    promise->finish();
}

bool CaptureCoordinator::callOffStart()
{
    if (!m_isStarting)
        return false;
    // The movie's start cannot be interrupted: its answer undoes the start.
    m_startCalledOff = true;
    return true;
}

void CaptureCoordinator::undoStart(const std::shared_ptr<QPromise<void>>& promise, const std::optional<QString>& reason)
{
    const auto undo = [this, promise, reason] {
        if (reason)
            log(IntelligenceLogLevel::error, QStringLiteral("recording"), QStringLiteral("Start failed") + separator + *reason);
        else if (m_session)
            log(IntelligenceLogLevel::info, QStringLiteral("recording"),
                QStringLiteral("Start called off") + separator + uuidText(m_session->id));
        if (m_session) {
            try {
                m_store.deleteSession(m_session->id);
            } catch (...) {
            }
        }
        setSession(std::nullopt);
        m_selectedWindow.reset();
        m_recordingStartedAt.reset();
        m_isStarting = false;
        m_startCalledOff = false;
        if (reason)
            promise->setException(std::make_exception_ptr(CaptureStartError::videoRecordingFailed(*reason)));
        promise->finish();
    };
    // A movie that started is closed first (and removed by its recorder when it holds nothing).
    if (std::shared_ptr<CaptureRecorder> recorder = std::move(m_recorder)) {
        recorder->finish(this, [recorder, undo](const CaptureRecorder::Outcome&) { undo(); });
        return;
    }
    undo();
}

} // namespace qv
