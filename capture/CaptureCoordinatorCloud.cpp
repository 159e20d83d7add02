// Live cloud planning during a capture: a debounced request per burst of steps, whose answer is
// merged into the live session without overwriting what changed since it was sent.
#include "CaptureCoordinator.h"

#include "GuiThread.h"
#include "UnicodeText.h"

#include <QHash>

namespace qv {
namespace {

using namespace std::chrono_literals;

constexpr Scheduler::Duration cloudPlanningDebounce = 1200ms;

bool same(const QString& a, const QString& b)
{
    return UnicodeText::canonicallyEqual(a, b);
}

// The steps by id; of repeated ids the first counts.
QHash<QUuid, const CaptureStep*> stepsByID(const CaptureSession& session)
{
    QHash<QUuid, const CaptureStep*> steps;
    for (const CaptureStep& step : session.steps) {
        if (!steps.contains(step.id))
            steps.insert(step.id, &step);
    }
    return steps;
}

} // namespace

void CaptureCoordinator::scheduleCloudPlanning(const CaptureSession& session)
{
    m_cloudPlanningDebounce.cancel();
    m_cloudPlanningRequest.cancel();
    const quint64 generation = ++m_cloudPlanningGeneration;
    const std::optional<CloudIntelligenceConfiguration> configuration = m_cloudConfiguration();
    if (!configuration) {
        setIntelligenceState(IntelligenceState::local);
        return;
    }
    setIntelligenceState(IntelligenceState::waiting);
    m_cloudPlanningDebounce = m_scheduler.schedule(
        cloudPlanningDebounce, [this, generation, sent = session, configuration = *configuration] {
            sendCloudPlanning(generation, sent, configuration);
        });
}

void CaptureCoordinator::sendCloudPlanning(quint64 generation, const CaptureSession& sent,
                                           const CloudIntelligenceConfiguration& configuration)
{
    if (generation != m_cloudPlanningGeneration)
        return;
    setIntelligenceState(IntelligenceState::planning);
    m_cloudPlanningRequest = m_cloudPlanner.refine(sent, configuration, DocumentGenerationPreferences::defaults());
    whenFinished(m_cloudPlanningRequest, this, [this, generation, sent](const QFuture<CaptureSession>& request) {
        // A request made obsolete was cancelled with its generation.
        if (generation != m_cloudPlanningGeneration)
            return;
        std::optional<CaptureSession> result;
        try {
            result = request.result();
        } catch (...) {
        }
        if (result)
            applyCloudResult(*result, sent);
        else
            setIntelligenceState(IntelligenceState::fallback);
    });
}

void CaptureCoordinator::applyCloudResult(const CaptureSession& result, const CaptureSession& base)
{
    if (!m_session || m_session->id != base.id)
        return;
    CaptureSession session = *m_session;
    const QHash<QUuid, const CaptureStep*> sent = stepsByID(base);
    const QHash<QUuid, const CaptureStep*> refined = stepsByID(result);
    for (CaptureStep& step : session.steps) {
        const CaptureStep* before = sent.value(step.id);
        const CaptureStep* after = refined.value(step.id);
        if (!before || !after)
            continue;
        // Whatever changed since the request was sent stays as it is now.
        if (same(step.title, before->title))
            step.title = after->title;
        if (same(step.caption, before->caption))
            step.caption = after->caption;
        if (m_manuallyIncludedStepIDs.contains(step.id))
            continue;
        if (step.isSkipped == before->isSkipped) {
            step.isSkipped = after->isSkipped;
            step.intelligence = after->intelligence;
        }
    }
    session.updatedAt = m_scheduler.currentDateTime();
    if (same(session.name, base.name) && session.nameIntelligenceSource != IntelligenceSource::author) {
        session.name = result.name;
        session.nameIntelligenceSource = result.nameIntelligenceSource;
    }
    // Not planned again, and no new request: the answer already reflects this session.
    publish(std::move(session), std::nullopt);
    setIntelligenceState(IntelligenceState::completed);
}

void CaptureCoordinator::invalidateLiveCloudPlanning()
{
    ++m_cloudPlanningGeneration;
    m_cloudPlanningDebounce.cancel();
    m_cloudPlanningRequest.cancel();
    m_cloudPlanningRequest = {};
}

} // namespace qv
