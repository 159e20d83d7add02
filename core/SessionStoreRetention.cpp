#include "SessionStore.h"

#include "AtomicFile.h"
#include "FileSystem.h"

#include <algorithm>

namespace qv {

namespace {

std::vector<CaptureSession> withoutBusy(std::vector<CaptureSession> sessions, const QSet<QUuid>& busySessionIDs)
{
    std::erase_if(sessions, [&](const CaptureSession& session) { return busySessionIDs.contains(session.id); });
    return sessions;
}

} // namespace

QSet<QString> SessionStore::screenshotFileNames(const CaptureSession& session)
{
    QSet<QString> names;
    for (const CaptureStep& step : session.steps) {
        if (step.screenshotFile)
            names.insert(*step.screenshotFile);
    }
    return names;
}

QSet<QString> SessionStore::evidenceFileNames(const CaptureSession& session)
{
    QSet<QString> names;
    for (const CaptureStep& step : session.steps) {
        if (!step.visualEvidence)
            continue;
        for (const auto& frame : {step.visualEvidence->before, step.visualEvidence->after, step.visualEvidence->stable}) {
            if (frame)
                names.insert(frame->fileName);
        }
    }
    return names;
}

std::vector<RetentionCandidate> SessionStore::retentionCandidates(const RetentionPolicy& policy,
                                                                  const QSet<QUuid>& busySessionIDs,
                                                                  const QDateTime& now) const
{
    std::vector<CaptureSession> proposed = policy.candidates(withoutBusy(loadAll(), busySessionIDs), now);
    std::stable_sort(proposed.begin(), proposed.end(),
                     [](const CaptureSession& a, const CaptureSession& b) { return a.updatedAt < b.updatedAt; });
    std::vector<RetentionCandidate> candidates;
    candidates.reserve(proposed.size());
    for (const CaptureSession& session : proposed)
        candidates.push_back({session.id, session.name, session.updatedAt, FileSystem::folderSize(directory(session.id))});
    return candidates;
}

int SessionStore::deleteSessions(const std::vector<QUuid>& ids, const QSet<QUuid>& busySessionIDs) const
{
    int removed = 0;
    for (const QUuid& id : ids) {
        if (busySessionIDs.contains(id))
            continue;
        try {
            FileSystem::remove(directory(id));
            ++removed;
        } catch (const FileError&) {
            // Missing, listed twice or not removable: not counted.
        }
    }
    return removed;
}

StorageReport SessionStore::storageReport(const QSet<QUuid>& busySessionIDs) const
{
    const std::vector<CaptureSession> sessions = loadAll();
    StorageReport report{.sessionCount = int(sessions.size()), .totalBytes = FileSystem::folderSize(m_root)};
    for (const CaptureSession& session : sessions) {
        if (busySessionIDs.contains(session.id)) {
            ++report.skippedSessionCount;
            continue;
        }
        for (const QString& path : orphanedMediaURLs(session)) {
            ++report.orphanFileCount;
            report.orphanBytes += FileSystem::entrySize(path);
        }
    }
    return report;
}

std::vector<QString> SessionStore::orphanedEntries(const CaptureSession& session, const QString& folderName,
                                                   const QSet<QString>& referenced) const
{
    // Never through a link: a linked session or media folder would lead clean-up out of the library.
    const QString sessionFolder = directory(session.id);
    const QString folder = sessionFolder + u'/' + folderName;
    if (FileSystem::entryType(sessionFolder) != FileSystem::EntryType::directory
        || FileSystem::entryType(folder) != FileSystem::EntryType::directory)
        return {};
    std::vector<QString> orphans;
    for (const QString& name : FileSystem::entryNames(folder).value_or(QStringList())) {
        if (!name.startsWith(u'.') && !referenced.contains(name))
            orphans.push_back(folder + u'/' + name);
    }
    return orphans;
}

std::vector<QString> SessionStore::orphanedScreenshotURLs(const CaptureSession& session) const
{
    const QSet<QString> referenced = screenshotFileNames(session);
    std::vector<QString> orphans = orphanedEntries(session, QStringLiteral("images"), referenced);
    // A thumbnail lives as long as its screenshot is referenced and there.
    const QString images = imagesDirectory(session.id);
    QSet<QString> shown;
    for (const QString& name : referenced) {
        if (FileSystem::entryType(images + u'/' + name) == FileSystem::EntryType::regularFile)
            shown.insert(name);
    }
    std::vector<QString> thumbnails = orphanedEntries(session, QStringLiteral(".thumbnails"), shown);
    orphans.insert(orphans.end(), std::make_move_iterator(thumbnails.begin()), std::make_move_iterator(thumbnails.end()));
    return orphans;
}

std::vector<QString> SessionStore::orphanedEvidenceURLs(const CaptureSession& session) const
{
    return orphanedEntries(session, QStringLiteral("evidence"), evidenceFileNames(session));
}

std::vector<QString> SessionStore::orphanedMediaURLs(const CaptureSession& session) const
{
    std::vector<QString> orphans = orphanedScreenshotURLs(session);
    std::vector<QString> evidence = orphanedEvidenceURLs(session);
    orphans.insert(orphans.end(), std::make_move_iterator(evidence.begin()), std::make_move_iterator(evidence.end()));
    return orphans;
}

SessionStore::PruneResult SessionStore::pruneOrphanedScreenshots(const QSet<QUuid>& busySessionIDs) const
{
    PruneResult result;
    for (const CaptureSession& session : withoutBusy(loadAll(), busySessionIDs)) {
        for (const QString& path : orphanedMediaURLs(session)) {
            const std::int64_t bytes = FileSystem::entrySize(path);
            try {
                FileSystem::remove(path);
            } catch (const FileError&) {
                continue; // left in place; the rest are still cleaned
            }
            ++result.files;
            result.bytes += bytes;
        }
    }
    return result;
}

} // namespace qv
