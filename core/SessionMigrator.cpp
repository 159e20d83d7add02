#include "SessionMigrator.h"

#include "AtomicFile.h"
#include "FileSystem.h"
#include "UuidText.h"

#include <algorithm>
#include <cerrno>
#include <optional>

namespace qv {

namespace {

const QString kBackupFolder = QStringLiteral(".migration-backups");
const QString kBackupPrefix = QStringLiteral("session-v");

FileError corruptManifest(const QString& path)
{
    return FileError(QStringLiteral("Reading manifest"), path, EBADMSG);
}

// The program's errors give their localised description through what().
QString describe(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

// A whole decimal number with an optional sign, within the 64-bit range; nothing else.
std::optional<std::int64_t> parseVersion(QStringView text)
{
    const QStringView digits = text.startsWith(u'+') || text.startsWith(u'-') ? text.mid(1) : text;
    if (digits.isEmpty() || !std::ranges::all_of(digits, [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qlonglong value = (text.startsWith(u'+') ? digits : text).toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

// Reads the manifest back and checks that it is the upgraded manifest of this folder.
void verifyManifest(const QString& path, const QUuid& sessionID)
{
    const CaptureSession written =
        SessionStore::decode(FileSystem::readFile(path, SessionStore::maximumManifestBytes));
    if (written.id != sessionID || written.schemaVersion != CaptureSession::currentSchemaVersion)
        throw corruptManifest(path);
}

} // namespace

SessionMigrator::SessionMigrator(SessionStore store, Encoder encode)
    : m_store(std::move(store)), m_encode(std::move(encode))
{
}

std::int64_t SessionMigrator::schemaVersion(const QByteArray& manifest)
{
    // Read straight from the parsed value: this runs over every manifest at launch.
    const json::Value document = json::parse(manifest);
    if (!document.isObject())
        throw corruptManifest(QStringLiteral("session.json"));
    std::int64_t version = 1;
    try {
        // Missing or null: the first version, which had no such key.
        version = json::ObjectReader(document).optional<std::int64_t>(QStringLiteral("schemaVersion")).value_or(1);
    } catch (const json::DecodingError&) {
        // Not an integer: counted as the first version too.
    }
    return std::max<std::int64_t>(version, 1);
}

QString SessionMigrator::backupDirectory(const QUuid& sessionID) const
{
    return m_store.directory(sessionID) + u'/' + kBackupFolder;
}

QString SessionMigrator::backupURL(const QUuid& sessionID, std::int64_t schemaVersion) const
{
    return backupDirectory(sessionID) + u'/' + kBackupPrefix + QString::number(schemaVersion)
        + QStringLiteral(".json");
}

SessionMigrationReport SessionMigrator::migrateAll(const SessionListing& reading) const
{
    const std::vector<SessionListing::Folder>& folders = reading.folders();
    std::vector<std::optional<SessionMigrationOutcome>> outcomes(folders.size());
    std::vector<std::size_t> unread;
    for (std::size_t index = 0; index < folders.size(); ++index) {
        if (folders[index].schemaVersion == CaptureSession::currentSchemaVersion)
            outcomes[index] = {.sessionID = folders[index].sessionID,
                               .sourceVersion = CaptureSession::currentSchemaVersion,
                               .status = SessionMigrationStatus::unchanged};
        else
            unread.push_back(index);
    }
    // One after another, as the store reads manifests (SessionStore::listSummaries()).
    for (const std::size_t index : unread)
        outcomes[index] = migrate(folders[index].sessionID);
    SessionMigrationReport report;
    report.outcomes.reserve(folders.size());
    for (std::optional<SessionMigrationOutcome>& outcome : outcomes) {
        if (outcome)
            report.outcomes.push_back(std::move(*outcome));
    }
    return report;
}

std::optional<SessionMigrationOutcome> SessionMigrator::migrate(const QUuid& sessionID) const
{
    const auto outcome = [&](SessionMigrationStatus status, std::int64_t source,
                             std::optional<QString> message = std::nullopt) {
        return SessionMigrationOutcome{
            .sessionID = sessionID, .sourceVersion = source, .status = status, .message = std::move(message)};
    };
    const QString manifest = m_store.manifestURL(sessionID);
    QByteArray original;
    std::int64_t version = 0;
    try {
        original = FileSystem::readFile(manifest, SessionStore::maximumManifestBytes);
        version = schemaVersion(original);
    } catch (const std::exception& error) {
        // No manifest yet: a capture makes the folder first.
        if (const auto* missing = dynamic_cast<const FileError*>(&error); missing && missing->errorNumber() == ENOENT)
            return std::nullopt;
        return outcome(SessionMigrationStatus::failed, 0, describe(error));
    }
    if (version == CaptureSession::currentSchemaVersion)
        return outcome(SessionMigrationStatus::unchanged, version);
    if (version > CaptureSession::currentSchemaVersion)
        return outcome(SessionMigrationStatus::futureVersion, version);

    try {
        FileSystem::createFolders(backupDirectory(sessionID));
        const QString backup = backupURL(sessionID, version);
        // A link that leads nowhere holds no backup: it is replaced by one.
        if (!FileSystem::exists(backup))
            AtomicFile::write(backup, original);

        CaptureSession session = SessionStore::decode(original);
        if (session.id != sessionID)
            throw corruptManifest(manifest);
        session.schemaVersion = CaptureSession::currentSchemaVersion;
        AtomicFile::write(manifest, m_encode(session));
        verifyManifest(manifest, sessionID);
    } catch (const std::exception& error) {
        // Written back unchecked: nothing saves an old guide meanwhile, since the library shows
        // none and the editor opens none before the start's upgrade has ended.
        try {
            AtomicFile::write(manifest, original);
        } catch (const FileError&) {
            // Nothing more can be done here; the backup holds the old bytes.
        }
        return outcome(SessionMigrationStatus::rolledBack, version, describe(error));
    }
    return outcome(SessionMigrationStatus::migrated, version);
}

std::vector<SessionMigrator::Backup> SessionMigrator::migrationBackups(const QUuid& sessionID) const
{
    const QString folder = backupDirectory(sessionID);
    int error = 0;
    const std::optional<QStringList> names = FileSystem::entryNames(folder, &error);
    if (!names)
        throw FileError(QStringLiteral("Listing folder"), folder, error);
    std::vector<Backup> backups;
    for (const QString& name : *names) {
        if (name.startsWith(u'.'))
            continue;
        const qsizetype extension = name.lastIndexOf(u'.');
        const QStringView stem = QStringView(name).left(extension < 0 ? name.size() : extension);
        if (!stem.startsWith(kBackupPrefix))
            continue;
        if (const auto version = parseVersion(stem.mid(kBackupPrefix.size())))
            backups.push_back({*version, folder + u'/' + name});
    }
    return backups;
}

std::int64_t SessionMigrator::rollbackToPreviousSchema(const QUuid& sessionID) const
{
    const QString manifest = m_store.manifestURL(sessionID);
    const QByteArray current = FileSystem::readFile(manifest, SessionStore::maximumManifestBytes);
    const std::int64_t currentVersion = schemaVersion(current);

    std::vector<Backup> older = migrationBackups(sessionID);
    std::erase_if(older, [&](const Backup& backup) { return backup.version >= currentVersion; });
    std::ranges::stable_sort(older, std::greater{}, &Backup::version);
    if (older.empty())
        throw FileError(QStringLiteral("Finding an older manifest"), backupDirectory(sessionID), ENOENT);
    const Backup& chosen = older.front();

    AtomicFile::write(backupDirectory(sessionID) + u'/' + kBackupPrefix + QString::number(currentVersion)
                          + QStringLiteral("-before-rollback-") + uuidText(QUuid::createUuid())
                          + QStringLiteral(".json"),
                      current);
    const QByteArray restored = FileSystem::readFile(chosen.path, SessionStore::maximumManifestBytes);
    try {
        AtomicFile::write(manifest, restored);
        SessionStore::decode(restored);
    } catch (const std::exception&) {
        try {
            AtomicFile::write(manifest, current);
        } catch (const FileError&) {
            // The before-rollback copy still holds these bytes.
        }
        throw;
    }
    return chosen.version;
}

} // namespace qv
