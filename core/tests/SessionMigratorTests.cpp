#include "AtomicFile.h"
#include "FileSystem.h"
#include "LibraryTestSupport.h"
#include "SessionMigrator.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

using namespace qv;
using namespace qv::test;

namespace {

const QDateTime kMarch = utcDate(2026, 3, 9, 14, 5, 7, 250);

class SessionMigratorTest : public LibraryTest {
protected:
    // A version-1 manifest as an older build wrote it: no "schemaVersion" key, keys of its own.
    QByteArray versionOneManifest(int number) const
    {
        QJsonObject manifest = librarySession(number, kMarch, kMarch.addDays(-2)).toJson().toObject();
        manifest.remove("schemaVersion");
        return json::toPrettyJson(manifest);
    }

    QString manifestOf(int number) const { return folderOf(uuidNumber(number)) + QStringLiteral("/session.json"); }
    QString backupsOf(int number) const { return folderOf(uuidNumber(number)) + QStringLiteral("/.migration-backups"); }

    static QHash<QUuid, SessionMigrationOutcome> byID(const SessionMigrationReport& report)
    {
        QHash<QUuid, SessionMigrationOutcome> outcomes;
        for (const SessionMigrationOutcome& outcome : report.outcomes)
            outcomes.insert(outcome.sessionID, outcome);
        return outcomes;
    }

    SessionMigrator migrator{store};
};

TEST_F(SessionMigratorTest, AVersionOneManifestMigratesOnceKeepingItsBackupAndItsDate)
{
    const QByteArray original = versionOneManifest(1);
    put(uuidText(uuidNumber(1)) + QStringLiteral("/session.json"), original);

    const SessionMigrationReport first = migrator.migrateAll(store.listSummaries());
    ASSERT_EQ(first.outcomes.size(), 1u);
    EXPECT_EQ(first.outcomes[0], (SessionMigrationOutcome{.sessionID = uuidNumber(1), .sourceVersion = 1,
                                                         .targetVersion = 2,
                                                         .status = SessionMigrationStatus::migrated}));
    EXPECT_EQ(first.migratedCount(), 1);
    EXPECT_EQ(readAll(migrator.backupURL(uuidNumber(1), 1)), original);
    EXPECT_EQ(migrator.backupURL(uuidNumber(1), 1), backupsOf(1) + QStringLiteral("/session-v1.json"));
    const CaptureSession migrated = SessionStore::decode(readAll(manifestOf(1)));
    EXPECT_EQ(migrated.schemaVersion, 2);
    EXPECT_EQ(migrated.updatedAt, kMarch.addDays(-2)) << "migration is not a save and stamps nothing";

    const SessionMigrationReport second = migrator.migrateAll(store.listSummaries());
    ASSERT_EQ(second.outcomes.size(), 1u);
    EXPECT_EQ(second.outcomes[0].status, SessionMigrationStatus::unchanged);
    EXPECT_EQ(second.outcomes[0].sourceVersion, 2);
    EXPECT_EQ(second.migratedCount(), 0);
}

TEST_F(SessionMigratorTest, EachKindOfFolderGetsItsOutcomeAndOnlyAnUpgradeWrites)
{
    CaptureSession current = librarySession(2, kMarch, kMarch);
    putManifest(uuidText(current.id), current);
    QJsonObject future = librarySession(3, kMarch, kMarch).toJson().toObject();
    future.insert("schemaVersion", 3);
    put(uuidText(uuidNumber(3)) + QStringLiteral("/session.json"), json::toPrettyJson(future));
    put(uuidText(uuidNumber(4)) + QStringLiteral("/session.json"), "[1, 2]");
    put(uuidText(uuidNumber(5)) + QStringLiteral("/session.json"), "{not json");
    QDir().mkpath(folderOf(uuidNumber(6))); // a capture's folder before its manifest: no session yet
    // A version-1 manifest that names another session: the upgrade refuses it and puts it back.
    QJsonObject foreign = librarySession(8, kMarch, kMarch).toJson().toObject();
    foreign.remove("schemaVersion");
    const QByteArray foreignBytes = json::toPrettyJson(foreign);
    put(uuidText(uuidNumber(7)) + QStringLiteral("/session.json"), foreignBytes);
    // Never examined: hidden and non-UUID entries.
    put(QStringLiteral(".import-extracted-") + uuidText(uuidNumber(9)) + QStringLiteral("/session.json"),
        versionOneManifest(9));
    put(QStringLiteral("notes/session.json"), versionOneManifest(10));

    QHash<QString, QByteArray> before;
    for (int number : {2, 3, 4, 5})
        before.insert(manifestOf(number), readAll(manifestOf(number)));

    const SessionMigrationReport report = migrator.migrateAll(store.listSummaries());
    const QHash<QUuid, SessionMigrationOutcome> outcomes = byID(report);
    ASSERT_EQ(report.outcomes.size(), 5u);
    EXPECT_FALSE(outcomes.contains(uuidNumber(6)));
    struct Expected {
        int number;
        SessionMigrationStatus status;
        std::int64_t source;
        bool hasMessage;
    };
    for (const Expected& expected : {Expected{2, SessionMigrationStatus::unchanged, 2, false},
                                     Expected{3, SessionMigrationStatus::futureVersion, 3, false},
                                     Expected{4, SessionMigrationStatus::failed, 0, true},
                                     Expected{5, SessionMigrationStatus::failed, 0, true},
                                     Expected{7, SessionMigrationStatus::rolledBack, 1, true}}) {
        SCOPED_TRACE(expected.number);
        const SessionMigrationOutcome outcome = outcomes.value(uuidNumber(expected.number));
        EXPECT_EQ(outcome.status, expected.status);
        EXPECT_EQ(outcome.sourceVersion, expected.source);
        EXPECT_EQ(outcome.targetVersion, 2);
        EXPECT_EQ(outcome.message.has_value(), expected.hasMessage);
        EXPECT_FALSE(outcome.message.value_or("x").isEmpty());
    }
    EXPECT_EQ(report.rollbackCount(), 1);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(readAll(it.key()), it.value()) << it.key().toStdString();
    for (int number : {2, 3, 4, 5, 6})
        EXPECT_FALSE(QFileInfo::exists(backupsOf(number))) << number;
    EXPECT_EQ(readAll(manifestOf(7)), foreignBytes);
    EXPECT_EQ(readAll(migrator.backupURL(uuidNumber(7), 1)), foreignBytes);
}

TEST_F(SessionMigratorTest, AnUpgradeThatFailsVerificationOrEncodingRollsBackByteForByte)
{
    const QByteArray original = versionOneManifest(1);
    put(uuidText(uuidNumber(1)) + QStringLiteral("/session.json"), original);

    // Writes a manifest that still declares version 1: reading it back must catch that.
    const SessionMigrator stale(store, [](const CaptureSession& session) {
        CaptureSession older = session;
        older.schemaVersion = 1;
        return SessionStore::encode(older);
    });
    SessionMigrationReport report = stale.migrateAll(store.listSummaries());
    ASSERT_EQ(report.outcomes.size(), 1u);
    EXPECT_EQ(report.outcomes[0].status, SessionMigrationStatus::rolledBack);
    EXPECT_EQ(readAll(manifestOf(1)), original);

    const SessionMigrator throwing(store, [](const CaptureSession&) -> QByteArray {
        throw json::EncodingError({"steps"}, QStringLiteral("Unable to encode a non-finite number"));
    });
    report = throwing.migrateAll(store.listSummaries());
    ASSERT_EQ(report.outcomes.size(), 1u);
    EXPECT_EQ(report.outcomes[0].status, SessionMigrationStatus::rolledBack);
    EXPECT_TRUE(report.outcomes[0].message.value_or("").contains(u"non-finite"));
    EXPECT_EQ(readAll(manifestOf(1)), original);
    EXPECT_EQ(readAll(migrator.backupURL(uuidNumber(1), 1)), original);
}

TEST_F(SessionMigratorTest, RollbackRestoresTheBackupKeepsACopyAndTheFirstBackupSurvives)
{
    const QByteArray original = versionOneManifest(1);
    put(uuidText(uuidNumber(1)) + QStringLiteral("/session.json"), original);
    migrator.migrateAll(store.listSummaries());
    const QByteArray upgraded = readAll(manifestOf(1));

    EXPECT_EQ(migrator.rollbackToPreviousSchema(uuidNumber(1)), 1);
    EXPECT_EQ(readAll(manifestOf(1)), original);
    QStringList copies = QDir(backupsOf(1)).entryList({"session-v2-before-rollback-*.json"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(parseUuid(copies[0].mid(27, 36)).has_value()) << copies[0].toStdString();
    EXPECT_EQ(readAll(backupsOf(1) + u'/' + copies[0]), upgraded);

    // Edited under version 1 and migrated again: the first backup is kept as it was.
    const QByteArray edited = json::toPrettyJson([&] {
        QJsonObject manifest = json::parse(original).toObject();
        manifest.insert("name", "Edited");
        return manifest;
    }());
    writeAll(manifestOf(1), edited);
    const SessionMigrationReport again = migrator.migrateAll(store.listSummaries());
    EXPECT_EQ(again.outcomes.at(0).status, SessionMigrationStatus::migrated);
    EXPECT_EQ(SessionStore::decode(readAll(manifestOf(1))).name, "Edited");
    EXPECT_EQ(readAll(migrator.backupURL(uuidNumber(1), 1)), original);
}

TEST_F(SessionMigratorTest, RollbackFailsWithoutAnOlderBackupAndPutsTheManifestBackWhenTheBackupIsBad)
{
    putManifest(uuidText(uuidNumber(1)), librarySession(1, kMarch, kMarch));
    const QByteArray current = readAll(manifestOf(1));
    try {
        migrator.rollbackToPreviousSchema(uuidNumber(1));
        ADD_FAILURE() << "no backup folder";
    } catch (const FileError& error) {
        EXPECT_EQ(error.errorNumber(), ENOENT);
        EXPECT_EQ(error.path(), backupsOf(1));
    }

    // Names that are not backups of an older version: none qualifies and nothing is written.
    for (const char* name : {"session-v.json", "session-vab.json", "session-v2.json", "session-v3.json",
                             "session-v1-before-rollback-x.json"})
        put(uuidText(uuidNumber(1)) + "/.migration-backups/" + name, "{}");
    try {
        migrator.rollbackToPreviousSchema(uuidNumber(1));
        ADD_FAILURE() << "no older backup";
    } catch (const FileError& error) {
        EXPECT_EQ(error.errorNumber(), ENOENT);
    }
    EXPECT_EQ(QDir(backupsOf(1)).entryList(QDir::Files).size(), 5);

    // "+1" is version 1; a backup that does not decode is put back with the current bytes.
    put(uuidText(uuidNumber(1)) + QStringLiteral("/.migration-backups/session-v+1.json"), "{\"schemaVersion\": 1}");
    EXPECT_THROW(migrator.rollbackToPreviousSchema(uuidNumber(1)), json::DecodingError);
    EXPECT_EQ(readAll(manifestOf(1)), current);
    EXPECT_EQ(QDir(backupsOf(1)).entryList({"session-v2-before-rollback-*"}, QDir::Files).size(), 1);

    // The highest version below the current one wins.
    QJsonObject older = librarySession(1, kMarch, kMarch).toJson().toObject();
    older.insert("schemaVersion", 0);
    put(uuidText(uuidNumber(1)) + QStringLiteral("/.migration-backups/session-v-4.json"), "not read");
    put(uuidText(uuidNumber(1)) + QStringLiteral("/.migration-backups/session-v+1.json"), json::toPrettyJson(older));
    EXPECT_EQ(migrator.rollbackToPreviousSchema(uuidNumber(1)), 1);
    EXPECT_EQ(readAll(manifestOf(1)), json::toPrettyJson(older));
}

TEST_F(SessionMigratorTest, ABackupLinkThatLeadsNowhereIsReplacedByARealBackup)
{
    const QByteArray original = versionOneManifest(1);
    put(uuidText(uuidNumber(1)) + QStringLiteral("/session.json"), original);
    QDir().mkpath(backupsOf(1));
    ASSERT_TRUE(QFile::link(backupsOf(1) + QStringLiteral("/nowhere.json"), migrator.backupURL(uuidNumber(1), 1)));

    EXPECT_EQ(migrator.migrateAll(store.listSummaries()).outcomes.at(0).status, SessionMigrationStatus::migrated);
    EXPECT_EQ(FileSystem::entryType(migrator.backupURL(uuidNumber(1), 1)), FileSystem::EntryType::regularFile);
    EXPECT_EQ(readAll(migrator.backupURL(uuidNumber(1), 1)), original);
}

TEST_F(SessionMigratorTest, AFolderNamedInLowerCaseMigratesInPlace)
{
    QJsonObject manifest = json::parse(versionOneManifest(11)).toObject();
    const QUuid id = QUuid::fromString(u"ABCDEF01-2345-4678-9ABC-DEF012345678");
    manifest.insert("id", uuidText(id));
    const QByteArray original = json::toPrettyJson(manifest);
    put(lowerUuidText(id) + QStringLiteral("/session.json"), original);
    const SessionMigrationReport report = migrator.migrateAll(store.listSummaries());
    ASSERT_EQ(report.outcomes.size(), 1u);
    EXPECT_EQ(report.outcomes[0].status, SessionMigrationStatus::migrated);
    EXPECT_EQ(readAll(file(lowerUuidText(id) + QStringLiteral("/.migration-backups/session-v1.json"))), original);
    EXPECT_EQ(SessionStore::decode(readAll(file(lowerUuidText(id) + QStringLiteral("/session.json")))).schemaVersion, 2);
    EXPECT_FALSE(QFileInfo::exists(folderOf(id)));
}

TEST(SessionMigrator, DeclaredVersionIsAnIntegerOfAtLeastOne)
{
    const std::pair<const char*, std::int64_t> cases[] = {
        {"{}", 1},
        {"{\"schemaVersion\": 0}", 1},
        {"{\"schemaVersion\": -3}", 1},
        {"{\"schemaVersion\": \"2\"}", 1},
        {"{\"schemaVersion\": 2.5}", 1},
        {"{\"schemaVersion\": null}", 1},
        {"{\"schemaVersion\": 2}", 2},
        {"{\"schemaVersion\": 7}", 7},
    };
    for (const auto& [text, version] : cases)
        EXPECT_EQ(SessionMigrator::schemaVersion(text), version) << text;
    EXPECT_THROW(SessionMigrator::schemaVersion("[2]"), FileError);
    EXPECT_THROW(SessionMigrator::schemaVersion("nope"), json::DecodingError);
}

TEST(SessionMigrator, ReportCodesWithFieldNamesAndLeavesAnAbsentMessageOut)
{
    const SessionMigrationReport report{{
        {.sessionID = uuidNumber(1), .sourceVersion = 1, .status = SessionMigrationStatus::migrated},
        {.sessionID = uuidNumber(2), .status = SessionMigrationStatus::failed, .message = "unreadable"},
    }};
    const QJsonValue encoded = report.toJson();
    EXPECT_EQ(keysOf(encoded), QStringList{"outcomes"});
    EXPECT_EQ(keysOf(encoded["outcomes"][0]), (QStringList{"sessionID", "sourceVersion", "status", "targetVersion"}));
    EXPECT_EQ(encoded["outcomes"][1]["status"], "failed");
    EXPECT_EQ(SessionMigrationReport::fromJson(encoded), report);
}

} // namespace
