#include "PendingEnrichments.h"

#include "AtomicFile.h"
#include "FileSystem.h"
#include "UuidText.h"

namespace qv {

namespace {

const QLatin1StringView kNoteName(".enrichment-pending");

} // namespace

PendingEnrichments::PendingEnrichments(SessionStore store) : m_store(std::move(store)) {}

QString PendingEnrichments::notePath(const QUuid& sessionID) const
{
    return m_store.directory(sessionID) + u'/' + kNoteName;
}

void PendingEnrichments::mark(const QUuid& sessionID) const
{
    if (FileSystem::entryType(m_store.directory(sessionID)) != FileSystem::EntryType::directory)
        throw SessionStore::StoreError::noSessionDirectory(sessionID);
    markFolder(m_store.directory(sessionID));
}

void PendingEnrichments::markFolder(const QString& sessionFolder)
{
    AtomicFile::write(sessionFolder + u'/' + kNoteName, {});
}

bool PendingEnrichments::isFolderMarked(const QString& sessionFolder)
{
    return FileSystem::entryType(sessionFolder + u'/' + kNoteName) == FileSystem::EntryType::regularFile;
}

QString PendingEnrichments::noteName()
{
    return kNoteName;
}

bool PendingEnrichments::isMarked(const QUuid& sessionID) const
{
    return isFolderMarked(m_store.directory(sessionID));
}

void PendingEnrichments::clear(const QUuid& sessionID) const
{
    try {
        FileSystem::remove(notePath(sessionID));
    } catch (const std::exception&) {
    }
}

std::vector<QUuid> PendingEnrichments::sessionIDs() const
{
    std::vector<QUuid> noted;
    for (const QString& name : FileSystem::entryNames(m_store.root()).value_or(QStringList())) {
        const std::optional<QUuid> sessionID = parseUuid(name);
        // One entry per guide: the folder the store itself reads for that id.
        if (sessionID && m_store.directory(*sessionID) == m_store.root() + u'/' + name && isMarked(*sessionID))
            noted.push_back(*sessionID);
    }
    return noted;
}

} // namespace qv
