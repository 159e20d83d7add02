#include "SessionStore.h"

#include "AppStoragePaths.h"
#include "AtomicFile.h"
#include "FileSystem.h"
#include "Json.h"
#include "LibraryPlace.h"
#include "QVLocalized.h"
#include "SessionDateCoding.h"
#include "UuidText.h"

#include <QHash>
#include <QLoggingCategory>

#include <algorithm>
#include <functional>
#include <cerrno>
#include <optional>
#include <vector>

namespace qv {

namespace {

Q_LOGGING_CATEGORY(lcStore, "quillora.core.store")

const QString kManifestName = QStringLiteral("session.json");

// A manifest written here declares its date of creation and its pin within its first bytes (keys
// are sorted).
constexpr qsizetype kGlanceBytes = 4096;
// The number of manifests read before the newest guides are first told (about a window full of
// cards), and how that number grows until the next telling: few updates of the whole list.
constexpr std::size_t kFirstTelling = 32;
constexpr std::size_t kTellingGrowth = 4;

// The place the manifest declares in its first bytes, its date in the form a session reads it;
// none when they do not hold it.
std::optional<LibraryPlace> declaredPlace(const QString& manifest)
{
    try {
        const std::optional<std::vector<json::Value>> members = json::membersInStart(
            FileSystem::readFileUpTo(manifest, kGlanceBytes), {u"createdAt", u"isPinned"});
        if (!members || !(*members)[0].isString() || !(*members)[1].isBool())
            return std::nullopt;
        if (const std::optional<QDateTime> date = SessionDateCoding::parse(*(*members)[0].string()))
            return LibraryPlace{.isPinned = (*members)[1].toBool(), .createdAt = *date};
    } catch (const std::exception&) {
        // Read in full first (a link among them too), and left out there with the reason when it
        // does not read.
    }
    return std::nullopt;
}

template <class Session>
void sortNewestFirst(std::vector<Session>& sessions)
{
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const Session& a, const Session& b) { return a.createdAt > b.createdAt; });
}

} // namespace

SessionStore::StoreError::StoreError(Kind kind, QUuid sessionID, std::int64_t schemaVersion)
    : m_kind(kind), m_sessionID(sessionID), m_schemaVersion(schemaVersion)
{
}

SessionStore::StoreError SessionStore::StoreError::noSessionDirectory(const QUuid& sessionID)
{
    return StoreError(Kind::noSessionDirectory, sessionID, 0);
}

SessionStore::StoreError SessionStore::StoreError::unsupportedSchemaVersion(std::int64_t version)
{
    return StoreError(Kind::unsupportedSchemaVersion, {}, version);
}

QString SessionStore::StoreError::errorDescription() const
{
    switch (m_kind) {
    case Kind::noSessionDirectory:
        return QVLocalized(QStringLiteral("store.error.noDirectory"), uuidText(m_sessionID));
    case Kind::unsupportedSchemaVersion:
        return QVLocalized(QStringLiteral("store.error.unsupportedSchema"), m_schemaVersion);
    }
    return {};
}

SessionStore::SessionStore(const std::optional<QString>& root) : m_root(root ? *root : defaultRoot())
{
    try {
        FileSystem::createFolders(m_root);
    } catch (const FileError&) {
        // Later operations fail with their own errors.
    }
}

QString SessionStore::defaultRoot()
{
    return AppStoragePaths::applicationSupportRoot() + QStringLiteral("/Sessions");
}

QByteArray SessionStore::encode(const CaptureSession& session)
{
    return json::toPrettyJson(session.toJson());
}

CaptureSession SessionStore::decode(const QByteArray& bytes)
{
    return CaptureSession::fromJson(json::parse(bytes));
}

bool SessionStore::isSingleComponentName(QStringView name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != u"." && name != u"..";
}

bool SessionStore::isPlainName(QStringView name)
{
    return isSingleComponentName(name) && !name.contains(u':');
}

bool SessionStore::isRecordingFileName(QStringView name)
{
    return isPlainName(name) && !name.contains(u'\\')
        && (name.endsWith(u".mov", Qt::CaseInsensitive) || name.endsWith(u".mp4", Qt::CaseInsensitive));
}

QString SessionStore::directory(const QUuid& sessionID) const
{
    const QString canonical = m_root + u'/' + uuidText(sessionID);
    if (FileSystem::entryType(canonical) != FileSystem::EntryType::missing)
        return canonical;
    if (const auto names = FileSystem::entryNames(m_root)) {
        for (const QString& name : *names) {
            if (parseUuid(name) == sessionID)
                return m_root + u'/' + name;
        }
    }
    return canonical;
}

QString SessionStore::manifestURL(const QUuid& sessionID) const
{
    return directory(sessionID) + u'/' + kManifestName;
}

QString SessionStore::imagesDirectory(const QUuid& sessionID) const
{
    return directory(sessionID) + QStringLiteral("/images");
}

QString SessionStore::evidenceDirectory(const QUuid& sessionID) const
{
    return directory(sessionID) + QStringLiteral("/evidence");
}

QString SessionStore::recordingURL(const QUuid& sessionID, const QString& fileName) const
{
    return directory(sessionID) + u'/' + fileName;
}

std::optional<QString> SessionStore::recordingURL(const CaptureSession& session) const
{
    if (!session.recordingFile || !isRecordingFileName(*session.recordingFile))
        return std::nullopt;
    return recordingURL(session.id, *session.recordingFile);
}

std::optional<QString> SessionStore::screenshotURL(const QUuid& sessionID, const CaptureStep& step) const
{
    if (!step.screenshotFile)
        return std::nullopt;
    return screenshotURL(sessionID, *step.screenshotFile);
}

std::optional<QString> SessionStore::screenshotURL(const QUuid& sessionID, const QString& fileName) const
{
    if (!isPlainName(fileName))
        return std::nullopt;
    return imagesDirectory(sessionID) + u'/' + fileName;
}

std::optional<QString> SessionStore::evidenceURL(const QUuid& sessionID, const QString& fileName) const
{
    if (!isPlainName(fileName))
        return std::nullopt;
    return evidenceDirectory(sessionID) + u'/' + fileName;
}

std::optional<QString> SessionStore::thumbnailURL(const QUuid& sessionID, const QString& screenshotFile) const
{
    if (!isPlainName(screenshotFile))
        return std::nullopt;
    return directory(sessionID) + QStringLiteral("/.thumbnails/") + screenshotFile;
}

std::vector<SessionStore::SessionFolder> SessionStore::sessionFolders() const
{
    std::vector<SessionFolder> folders;
    const auto names = FileSystem::entryNames(m_root);
    if (!names)
        return folders;
    QHash<QUuid, std::size_t> positions;
    for (const QString& name : *names) {
        const std::optional<QUuid> id = parseUuid(name);
        if (!id)
            continue;
        const auto known = positions.constFind(*id);
        if (known == positions.constEnd()) {
            positions.insert(*id, folders.size());
            folders.push_back({*id, name});
        } else if (name == uuidText(*id)) {
            // The canonical name wins over a twin in another letter case, as in directory().
            folders[*known].name = name;
        }
    }
    return folders;
}

CaptureSession SessionStore::loadFolder(const SessionFolder& folder) const
{
    CaptureSession session =
        decode(FileSystem::readFile(m_root + u'/' + folder.name + u'/' + kManifestName, maximumManifestBytes));
    session.id = folder.id;
    return session;
}

std::vector<CaptureSession> SessionStore::loadAll() const
{
    const std::vector<SessionFolder> folders = sessionFolders();
    std::vector<CaptureSession> sessions;
    sessions.reserve(folders.size());
    // One manifest after another, as listSummaries() reads them.
    for (const SessionFolder& folder : folders) {
        try {
            sessions.push_back(loadFolder(folder));
        } catch (const std::exception& error) {
            // An unreadable session is left out of the library, and why is told once per listing.
            qCWarning(lcStore).noquote() << "Leaving guide" << folder.name << "out of the library:" << error.what();
        }
    }
    sortNewestFirst(sessions);
    return sessions;
}

SessionListing SessionStore::listSummaries(const SessionListing& previous, const ListingStart& started) const
{
    const std::vector<SessionFolder> folders = sessionFolders();
    std::vector<SessionListing::Entry> entries(folders.size());
    std::vector<std::size_t> changed;
    for (std::size_t index = 0; index < folders.size(); ++index) {
        SessionListing::Entry& entry = entries[index];
        entry.stamp = FileSystem::stamp(m_root + u'/' + folders[index].name + u'/' + kManifestName);
        const auto known = previous.m_entries.constFind(folders[index].name);
        if (entry.stamp && known != previous.m_entries.constEnd() && known->stamp == entry.stamp) {
            entry.summary = known->summary;
            entry.schemaVersion = known->schemaVersion;
        } else {
            changed.push_back(index);
        }
    }
    // In the library's order when the start is told (pinned guides first, each part newest first),
    // by what each manifest declares in its first bytes; those whose place cannot be seen so are
    // read first, so that they never hold back the rest.
    std::vector<std::optional<LibraryPlace>> declared;
    if (started && changed.size() > kFirstTelling) {
        declared.resize(folders.size());
        for (const std::size_t index : changed)
            declared[index] = declaredPlace(m_root + u'/' + folders[index].name + u'/' + kManifestName);
        std::stable_sort(changed.begin(), changed.end(), [&](std::size_t a, std::size_t b) {
            if (!declared[a] || !declared[b])
                return !declared[a] && declared[b];
            return declared[a]->isBefore(*declared[b]);
        });
    }
    // What the library shows before every manifest still unread begins it as it will end, up to the
    // first guide the start's upgrade may rewrite: none of those is shown before it has ended.
    std::size_t told = 0;
    auto tellStart = [&](const LibraryPlace& firstUnread) {
        std::vector<std::pair<LibraryPlace, const SessionListing::Entry*>> known;
        for (const SessionListing::Entry& entry : entries) {
            if (!entry.summary)
                continue;
            const LibraryPlace place = LibraryPlace::of(*entry.summary);
            if (place.isBefore(firstUnread))
                known.emplace_back(place, &entry);
        }
        std::stable_sort(known.begin(), known.end(), [](const auto& a, const auto& b) { return a.first.isBefore(b.first); });
        std::vector<SessionSummary> first;
        for (const auto& [place, entry] : known) {
            if (entry->schemaVersion != CaptureSession::currentSchemaVersion)
                break;
            first.push_back(*entry->summary);
        }
        if (first.size() <= told)
            return;
        told = first.size();
        sortNewestFirst(first); // as the listing holds them
        started(std::move(first));
    };
    // One manifest after another: the program's heap is one for every thread (ProcessMemory), and
    // decoding manifests, which allocates at every value, on several threads at once mostly waits
    // on its lock (a library of 1,000 guides: 2.8 times slower on eight threads than on one, at 12
    // times the processor time).
    std::size_t nextTelling = kFirstTelling;
    for (std::size_t position = 0; position < changed.size(); ++position) {
        const std::size_t index = changed[position];
        try {
            const CaptureSession session = loadFolder(folders[index]);
            entries[index].summary = SessionSummary::of(session);
            entries[index].schemaVersion = session.schemaVersion;
        } catch (const std::exception& error) {
            qCWarning(lcStore).noquote() << "Leaving guide" << folders[index].name
                                         << "out of the library:" << error.what();
        }
        if (!declared.empty() && position + 1 == nextTelling && position + 1 < changed.size()) {
            nextTelling *= kTellingGrowth;
            if (const std::optional<LibraryPlace>& firstUnread = declared[changed[position + 1]])
                tellStart(*firstUnread);
        }
    }
    SessionListing listing;
    listing.m_entries.reserve(qsizetype(folders.size()));
    listing.m_summaries.reserve(folders.size());
    listing.m_folders.reserve(folders.size());
    for (std::size_t index = 0; index < folders.size(); ++index) {
        if (entries[index].summary)
            listing.m_summaries.push_back(*entries[index].summary);
        listing.m_folders.push_back({folders[index].id, entries[index].schemaVersion});
        listing.m_entries.insert(folders[index].name, std::move(entries[index]));
    }
    sortNewestFirst(listing.m_summaries);
    return listing;
}

CaptureSession SessionStore::load(const QUuid& sessionID) const
{
    CaptureSession session = decode(FileSystem::readFile(manifestURL(sessionID), maximumManifestBytes));
    session.id = sessionID;
    return session;
}

void SessionStore::create(const CaptureSession& session) const
{
    FileSystem::createFolders(imagesDirectory(session.id));
    FileSystem::createFolders(evidenceDirectory(session.id));
    save(session);
}

QByteArray SessionStore::manifestToSave(const CaptureSession& session)
{
    if (session.schemaVersion > CaptureSession::currentSchemaVersion)
        throw StoreError::unsupportedSchemaVersion(session.schemaVersion);
    CaptureSession stamped = session;
    stamped.schemaVersion = CaptureSession::currentSchemaVersion;
    stamped.updatedAt = QDateTime::currentDateTimeUtc();
    return encode(stamped);
}

void SessionStore::save(const CaptureSession& session) const
{
    AtomicFile::write(manifestURL(session.id), manifestToSave(session));
}

void SessionStore::deleteSession(const QUuid& sessionID) const
{
    FileSystem::remove(directory(sessionID));
}

} // namespace qv
