#include "StorageMaintenanceActions.h"


#include <QPointer>
#include <QPromise>
#include <QThread>

#include <memory>

namespace qv {

namespace {

// Runs `work` on the owner's thread (at once when already there) and gives its result, or
// `whenGone` when the owner no longer exists.
template <class T>
QFuture<T> onOwner(const QPointer<QObject>& owner, T whenGone, std::function<T()> work)
{
    if (!owner)
        return QtFuture::makeReadyFuture(std::move(whenGone));
    if (owner->thread() == QThread::currentThread())
        return QtFuture::makeReadyFuture(work());
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    const bool queued = QMetaObject::invokeMethod(
        owner.data(),
        [promise, work = std::move(work)] {
            promise->addResult(work());
            promise->finish();
        },
        Qt::QueuedConnection);
    if (!queued) {
        promise->addResult(std::move(whenGone));
        promise->finish();
    }
    return future;
}

} // namespace

StorageMaintenanceActions StorageMaintenanceActions::of(QObject* owner, Sources sources)
{
    const QPointer<QObject> guard(owner);
    const auto shared = std::make_shared<const Sources>(std::move(sources));
    StorageMaintenanceActions actions;
    actions.report = [guard, shared] {
        return onOwner<StorageReport>(guard, {}, [shared] {
            return shared->store().storageReport(shared->busySessionIDs());
        });
    };
    actions.prune = [guard, shared] {
        return onOwner<SessionStore::PruneResult>(guard, {}, [shared] {
            return shared->store().pruneOrphanedScreenshots(shared->busySessionIDs());
        });
    };
    actions.candidates = [guard, shared](const RetentionPolicy& policy) {
        return onOwner<std::vector<RetentionCandidate>>(guard, {}, [shared, policy] {
            return shared->store().retentionCandidates(policy, shared->busySessionIDs(), shared->now());
        });
    };
    actions.deleteProjects = [guard, shared](const std::vector<QUuid>& ids) {
        return onOwner<int>(guard, 0, [shared, ids] {
            const int deleted = shared->store().deleteSessions(ids, shared->busySessionIDs());
            shared->reloadLibrary();
            return deleted;
        });
    };
    return actions;
}

} // namespace qv
