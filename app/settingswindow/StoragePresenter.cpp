#include "StoragePresenter.h"

#include "AppSettings.h"
#include "ByteCountText.h"
#include "QVLocalized.h"

namespace qv {

StoragePresenter::StoragePresenter(AppSettings& settings, StorageMaintenanceActions actions, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_actions(std::move(actions))
{
}

std::int64_t StoragePresenter::candidateBytes() const
{
    std::int64_t total = 0;
    for (const RetentionCandidate& candidate : m_candidates)
        total += candidate.bytes;
    return total;
}

void StoragePresenter::measure()
{
    if (m_working)
        return;
    m_lastPruneSummary.reset();
    setWorking(true);
    remeasureThenFinish();
}

void StoragePresenter::prune()
{
    if (m_working)
        return;
    setWorking(true);
    m_actions.prune().then(this, [this](const SessionStore::PruneResult& removed) {
        m_lastPruneSummary = removed.files != 0
            ? QVLocalizedPlural(QStringLiteral("settings.storage.pruned.some"), removed.files, removed.files,
                                fileSizeText(removed.bytes))
            : QVLocalized(QStringLiteral("settings.storage.pruned.none"));
        Q_EMIT changed();
        remeasureThenFinish();
    });
}

void StoragePresenter::findCandidates()
{
    if (m_working)
        return;
    m_lastDeletionSummary.reset();
    setWorking(true);
    m_actions.candidates(m_settings.retentionPolicy()).then(this, [this](const std::vector<RetentionCandidate>& found) {
        m_candidates = found;
        m_hasCheckedCandidates = true;
        setWorking(false);
    });
}

void StoragePresenter::deleteCandidates()
{
    if (m_working || m_candidates.empty())
        return;
    std::vector<QUuid> ids;
    for (const RetentionCandidate& candidate : m_candidates)
        ids.push_back(candidate.id);
    const std::int64_t bytes = candidateBytes();
    setWorking(true);
    m_actions.deleteProjects(ids).then(this, [this, bytes](int deleted) {
        m_lastDeletionSummary = QVLocalizedPlural(QStringLiteral("settings.retention.deleted"), deleted, deleted,
                                                  fileSizeText(bytes));
        m_candidates.clear();
        Q_EMIT changed();
        remeasureThenFinish();
    });
}

void StoragePresenter::remeasureThenFinish()
{
    m_actions.report().then(this, [this](const StorageReport& report) {
        m_report = report;
        setWorking(false);
    });
}

void StoragePresenter::setWorking(bool working)
{
    m_working = working;
    Q_EMIT changed();
}

} // namespace qv
