// Enrichment of a finished capture: redaction proposals, evidence frames from the movie and a final
// cloud plan bounded in time. Works on its own copy only; the coordinator's capture state is not
// touched, so a new capture may run meanwhile. The heavy stages run one at a time, each on a single
// thread of lower priority, so that they never take a core from the author's editing, and the
// memory they took goes back to the system at the end.
#include "CaptureCoordinator.h"

#include "BackgroundThreadPool.h"
#include "GuiThread.h"
#include "IntelligenceDiagnostics.h"
#include "OutcomeEvidenceClassifier.h"
#include "RedactionProposals.h"
#include "RecordingEvidenceExtractor.h"
#include "SensitiveContentDetector.h"
#include "TemporalEvidenceSelector.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

constexpr Scheduler::Duration finalCloudPlanLimit = 8s;
const QString separator = QStringLiteral(" \u00B7 ");

// The one thread the movie is read on after a capture.
BackgroundThreadPool& evidencePool()
{
    static BackgroundThreadPool pool(1);
    return pool;
}

void log(IntelligenceLogLevel level, const QString& operation, const QString& message)
{
    IntelligenceDiagnostics::shared().record(level, operation, message);
}

bool isTextBlock(const CaptureStep& step)
{
    return step.kind == ActionKind::note || step.kind == ActionKind::section;
}

} // namespace

// One enrichment on its way through the stages.
struct CaptureCoordinator::Enrichment {
    CaptureSession session;
    QPromise<CaptureSession> promise;
    int proposals = 0;
    ScheduledTask cloudLimit;
    bool cloudTimedOut = false;

    void finish(const SensitiveContentDetector& detector)
    {
        promise.addResult(session);
        promise.finish();
        // The recogniser's language models and the decoded frames are not needed until the next
        // capture ends.
        detector.releaseMemory();
    }

    // A stage whose pool was stopped: the guide keeps what it has, and nothing is handed back as
    // if the stage had run.
    void abandon(const SensitiveContentDetector& detector)
    {
        promise.future().cancel();
        promise.finish();
        detector.releaseMemory();
    }
};

QFuture<CaptureSession> CaptureCoordinator::enrichFinalizedSession(const CaptureSession& session)
{
    auto enrichment = std::make_shared<Enrichment>();
    enrichment->session = session;
    // The windows are gone: a step whose password fields were never known for sure is left to the
    // author's review, whatever the settings.
    for (CaptureStep& step : enrichment->session.steps)
        RedactionProposals::settleUnfinishedSearch(step);
    enrichment->promise.start();
    QFuture<CaptureSession> future = enrichment->promise.future();
    if (m_automaticRedactionEnabled()) {
        // The steps read for sensitive text, of all steps and one for the rest of the work.
        enrichment->promise.setProgressRange(0, int(session.steps.size()) + 1);
        enrichWithRedactions(enrichment, 0);
    } else
        enrichWithEvidence(enrichment);
    return future;
}

void CaptureCoordinator::enrichWithRedactions(const std::shared_ptr<Enrichment>& enrichment, std::size_t stepIndex)
{
    // Screenshots are read one after another, each off the GUI thread.
    const std::vector<CaptureStep>& steps = enrichment->session.steps;
    enrichment->promise.setProgressValue(int(stepIndex));
    std::optional<QString> picture;
    for (; stepIndex < steps.size(); ++stepIndex) {
        if (!isTextBlock(steps[stepIndex])
            && (picture = m_store.screenshotURL(enrichment->session.id, steps[stepIndex])))
            break;
    }
    if (!picture) {
        log(IntelligenceLogLevel::success, QStringLiteral("redaction"),
            QStringLiteral("Added ") + QString::number(enrichment->proposals)
                + QStringLiteral(" editable redaction regions"));
        enrichWithEvidence(enrichment);
        return;
    }
    const QFuture<std::vector<QRectF>> detection = SensitiveContentDetector(m_textRecognizer)
                                                       .detectInFile(*picture, RedactionProposals::secureFieldRegions(steps[stepIndex]));
    whenFinished(detection, this, [this, enrichment, stepIndex](const QFuture<std::vector<QRectF>>& finished) {
        if (BackgroundThreadPool::wasStopped(finished)) {
            enrichment->abandon(SensitiveContentDetector(m_textRecognizer));
            return;
        }
        std::vector<QRectF> regions;
        try {
            regions = finished.result();
        } catch (...) {
            log(IntelligenceLogLevel::warning, QStringLiteral("redaction"),
                QStringLiteral("Local OCR skipped one screenshot"));
        }
        CaptureStep& step = enrichment->session.steps[stepIndex];
        // Only the marks the step had before this pass can cover a region.
        const std::vector<Annotation> existing = step.annotations;
        for (const QRectF& region : regions) {
            if (RedactionProposals::isCovered(region, existing))
                continue;
            step.annotations.push_back(RedactionProposals::proposal(region));
            ++enrichment->proposals;
        }
        enrichWithRedactions(enrichment, stepIndex + 1);
    });
}

void CaptureCoordinator::enrichWithEvidence(const std::shared_ptr<Enrichment>& enrichment)
{
    // The movie's work reuses the memory of the language models (some 100 MB for three languages);
    // the screenshots read for the final plan are remembered.
    SensitiveContentDetector(m_textRecognizer).releaseModels();
    if (!enrichment->session.recordingFile) {
        enrichWithFinalCloudPlan(enrichment);
        return;
    }
    const RecordingEvidenceExtractor extractor(TemporalEvidenceSelector(0.05, 0.2, 2.0, 0.05, 0.015, 3),
                                               OutcomeEvidenceClassifier(0.002), 0.1);
    struct Extracted {
        std::optional<CaptureSession> session;
        QString errorDescription;
    };
    QFuture<Extracted> extraction = evidencePool().run([extractor, session = enrichment->session, store = m_store] {
        try {
            return Extracted{extractor.extract(session, store, false), {}};
        } catch (...) {
            return Extracted{std::nullopt, describeError(std::current_exception())};
        }
    });
    whenFinished(extraction, this, [this, enrichment](const QFuture<Extracted>& finished) {
        if (BackgroundThreadPool::wasStopped(finished)) {
            enrichment->abandon(SensitiveContentDetector(m_textRecognizer));
            return;
        }
        const Extracted extracted = finished.result();
        if (extracted.session) {
            enrichment->session = *extracted.session;
            const auto withEvidence = std::count_if(enrichment->session.steps.begin(), enrichment->session.steps.end(),
                                                    [](const CaptureStep& step) { return step.visualEvidence.has_value(); });
            log(IntelligenceLogLevel::success, QStringLiteral("visual.evidence"),
                QStringLiteral("Generated temporal evidence") + separator + QString::number(withEvidence)
                    + QStringLiteral(" steps"));
        } else {
            log(IntelligenceLogLevel::warning, QStringLiteral("visual.evidence"),
                QStringLiteral("Extraction skipped") + separator + extracted.errorDescription);
        }
        enrichWithFinalCloudPlan(enrichment);
    });
}

void CaptureCoordinator::enrichWithFinalCloudPlan(const std::shared_ptr<Enrichment>& enrichment)
{
    const std::optional<CloudIntelligenceConfiguration> configuration = m_cloudConfiguration();
    if (!configuration) {
        enrichment->finish(SensitiveContentDetector(m_textRecognizer));
        return;
    }
    // The request races its limit; a request that loses is cancelled and has ended before the
    // enrichment does, so its log line comes first.
    QFuture<CaptureSession> refinement =
        m_cloudPlanner.refine(enrichment->session, *configuration, DocumentGenerationPreferences::defaults());
    enrichment->cloudLimit = m_scheduler.schedule(finalCloudPlanLimit, [weak = std::weak_ptr(enrichment), refinement]() mutable {
        if (const std::shared_ptr<Enrichment> enrichment = weak.lock())
            enrichment->cloudTimedOut = true;
        refinement.cancel();
    });
    whenFinished(refinement, this, [enrichment, detector = SensitiveContentDetector(m_textRecognizer)](
                                       const QFuture<CaptureSession>& finished) {
        enrichment->cloudLimit.cancel();
        if (!enrichment->cloudTimedOut) {
            try {
                enrichment->session = finished.result();
            } catch (...) {
            }
        }
        enrichment->finish(detector);
    });
}

} // namespace qv
