#include "AppStoragePaths.h"
#include "AtomicFile.h"
#include "FileSystem.h"
#include "LibraryTestSupport.h"
#include "WorkFileClaim.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace qv;
using namespace qv::test;

namespace {

const QDateTime kMarch = utcDate(2026, 3, 9, 14, 5, 7, 250);

class SessionStoreTest : public LibraryTest {};

TEST_F(SessionStoreTest, AMissingOrEmptyLibraryListsNothing)
{
    EXPECT_TRUE(store.loadAll().empty());
    QDir(root()).removeRecursively();
    EXPECT_TRUE(store.loadAll().empty());
}

TEST_F(SessionStoreTest, ListingKeepsReadableUuidFoldersNewestFirstWithTiesInListingOrder)
{
    // Left out silently: non-UUID names, hidden and loose entries, a UUID-named file, a folder
    // without a manifest, a manifest that is not JSON, and one whose mark does not decode.
    putManifest(QStringLiteral("not-a-session"), librarySession(90, kMarch, kMarch));
    putManifest(QStringLiteral(".import-extracted-") + uuidText(uuidNumber(91)), librarySession(91, kMarch, kMarch));
    put(QStringLiteral("loose.txt"));
    put(uuidText(uuidNumber(92)));
    QDir().mkpath(folderOf(uuidNumber(93)) + QStringLiteral("/images"));
    put(uuidText(uuidNumber(94)) + QStringLiteral("/session.json"), "{not json");
    QJsonObject badMark = librarySession(95, kMarch, kMarch).toJson().toObject();
    badMark.insert("steps", QJsonArray{QJsonObject{{"id", uuidText(uuidNumber(950))},
                                                   {"annotations", QJsonArray{QJsonObject{{"kind", "sparkle"}}}}}});
    put(uuidText(uuidNumber(95)) + QStringLiteral("/session.json"), json::toPrettyJson(badMark));

    const QDateTime tie = kMarch.addDays(-1);
    for (int number : {1, 2, 3})
        putManifest(uuidText(uuidNumber(number)), librarySession(number, tie, tie));
    putManifest(uuidText(uuidNumber(4)), librarySession(4, kMarch, kMarch.addDays(-30)));
    putManifest(uuidText(uuidNumber(5)), librarySession(5, tie.addSecs(-1), kMarch));

    std::vector<QUuid> tiesInListingOrder;
    const QStringList names = FileSystem::entryNames(root()).value();
    for (const QString& name : names) {
        const std::optional<QUuid> id = parseUuid(name);
        if (id && (*id == uuidNumber(1) || *id == uuidNumber(2) || *id == uuidNumber(3)))
            tiesInListingOrder.push_back(*id);
    }
    std::vector<QUuid> expected{uuidNumber(4)};
    expected.insert(expected.end(), tiesInListingOrder.begin(), tiesInListingOrder.end());
    expected.push_back(uuidNumber(5));
    EXPECT_EQ(idsOf(store.loadAll()), expected);
}

TEST_F(SessionStoreTest, ALargeLibraryReadOnEveryCoreKeepsTheOrderAndLeavesOutTheUnreadable)
{
    // Enough guides for the listing to share the reading among threads: every third one has a
    // creation date of its own, the others tie, and every 25th manifest is damaged.
    const QDateTime tie = kMarch.addDays(-1);
    QHash<QUuid, int> numbers;
    for (int number = 1; number <= 300; ++number) {
        numbers.insert(uuidNumber(number), number);
        if (number % 25 == 0)
            put(uuidText(uuidNumber(number)) + QStringLiteral("/session.json"), "{not json");
        else
            putManifest(uuidText(uuidNumber(number)),
                        librarySession(number, number % 3 == 0 ? kMarch.addSecs(number) : tie, tie));
    }
    std::vector<QUuid> expected;
    for (int number = 300; number >= 1; --number) {
        if (number % 3 == 0 && number % 25 != 0)
            expected.push_back(uuidNumber(number));
    }
    const QStringList names = FileSystem::entryNames(root()).value();
    for (const QString& name : names) {
        const int number = numbers.value(parseUuid(name).value());
        if (number % 3 != 0 && number % 25 != 0)
            expected.push_back(uuidNumber(number));
    }
    const std::vector<CaptureSession> listed = store.loadAll();
    EXPECT_EQ(idsOf(listed), expected);
    for (const CaptureSession& session : listed)
        EXPECT_EQ(session.name, librarySession(numbers.value(session.id), tie, tie).name);
}

// Collects what the store logs while it lives.
class LoggedLines {
public:
    LoggedLines()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { lines().append(message); });
    }
    ~LoggedLines() { qInstallMessageHandler(m_previous); }
    static QStringList& lines()
    {
        static QStringList logged;
        return logged;
    }

private:
    QtMessageHandler m_previous;
};

TEST_F(SessionStoreTest, SummariesHoldWhatTheLibraryShowsAndAReadingRereadsOnlyWhatChanged)
{
    CaptureSession guide = librarySession(1, kMarch, kMarch, {"", "step-0002.png", "step-0003.png"});
    guide.steps[0].screenshotFile.reset();
    guide.steps[0].kind = ActionKind::note;
    guide.steps[1].isSkipped = true;
    for (std::size_t i = 0; i < guide.steps.size(); ++i)
        guide.steps[i].title = QStringLiteral("Title %1").arg(i + 1);
    guide.tags = {"Docs"};
    putManifest(uuidText(guide.id), guide);
    putManifest(uuidText(uuidNumber(2)), librarySession(2, kMarch.addDays(-1), kMarch));
    putManifest(uuidText(uuidNumber(3)), librarySession(3, kMarch.addDays(-2), kMarch));
    put(uuidText(uuidNumber(4)) + QStringLiteral("/session.json"), "{not json");

    SessionListing first;
    {
        const LoggedLines logged;
        first = store.listSummaries();
        EXPECT_EQ(LoggedLines::lines().size(), 1) << "the unreadable manifest is named once";
    }
    std::vector<QUuid> ids;
    for (const SessionSummary& summary : first.summaries())
        ids.push_back(summary.id);
    EXPECT_EQ(ids, idsOf(store.loadAll()));
    const SessionSummary& summary = first.summaries().front();
    EXPECT_EQ(summary, SessionSummary::of(store.load(guide.id)));
    EXPECT_EQ(summary.captureCount, 1); // neither the note nor the skipped step
    EXPECT_EQ(summary.firstScreenshotFile, "step-0002.png");
    EXPECT_TRUE(summary.searchText.endsWith("\ndocs\ntitle 1\ntitle 2\ntitle 3")) << summary.searchText.toStdString();
    EXPECT_EQ(summary.tags, QStringList{"Docs"});

    // A save, a removal, a new guide and a repaired manifest are seen; the damaged manifest that
    // stayed as it was is not read (nor named) again.
    CaptureSession renamed = store.load(uuidNumber(2));
    renamed.name = QStringLiteral("Renamed");
    store.save(renamed);
    store.deleteSession(uuidNumber(3));
    putManifest(uuidText(uuidNumber(5)), librarySession(5, kMarch.addDays(1), kMarch));
    SessionListing second;
    {
        const LoggedLines logged;
        second = store.listSummaries(first);
        EXPECT_TRUE(LoggedLines::lines().isEmpty()) << LoggedLines::lines().join(u'\n').toStdString();
    }
    std::vector<QString> names;
    for (const SessionSummary& each : second.summaries())
        names.push_back(each.name);
    EXPECT_EQ(names, (std::vector<QString>{"Guide 5", "Guide 1", "Renamed"}));

    putManifest(uuidText(uuidNumber(4)), librarySession(4, kMarch.addDays(-3), kMarch));
    EXPECT_EQ(store.listSummaries(second).summaries().back().id, uuidNumber(4));
}

// The ids of the summaries in the order the library shows them: pinned guides first.
std::vector<QUuid> shownOrder(std::vector<SessionSummary> summaries)
{
    std::stable_partition(summaries.begin(), summaries.end(), [](const SessionSummary& each) { return each.isPinned; });
    return idsOf(summaries);
}

TEST_F(SessionStoreTest, ALargeReadingTellsItsFirstGuidesFirstAndEachTellingBeginsTheWholeLibraryAsShown)
{
    // Dates in no order of the folders; among them a guide that declares no date (it reads as made
    // now, the newest), one whose date lies beyond its first bytes, two old pinned ones (one pin
    // beyond the first bytes) and a manifest that is not JSON.
    for (int number = 1; number <= 150; ++number)
        putManifest(uuidText(uuidNumber(number)), librarySession(number, kMarch.addSecs(-(number * 37 % 150) * 60), kMarch));
    QJsonObject undated = librarySession(200, kMarch, kMarch).toJson().toObject();
    undated.remove("createdAt");
    put(uuidText(uuidNumber(200)) + QStringLiteral("/session.json"), json::toPrettyJson(undated));
    QJsonObject late = librarySession(201, kMarch.addDays(-1), kMarch).toJson().toObject();
    late.insert("aLongUnknownKey", QString(8000, u'x'));
    put(uuidText(uuidNumber(201)) + QStringLiteral("/session.json"), json::toPrettyJson(late));
    put(uuidText(uuidNumber(202)) + QStringLiteral("/session.json"), "{not json");
    CaptureSession pinned = librarySession(203, kMarch.addDays(-3), kMarch);
    pinned.isPinned = true;
    putManifest(uuidText(pinned.id), pinned);
    QJsonObject latePin = librarySession(204, kMarch.addDays(-2), kMarch).toJson().toObject();
    latePin.insert("isPinned", true);
    latePin.insert("dLongUnknownKey", QString(8000, u'x')); // after the date, before the pin
    put(uuidText(uuidNumber(204)) + QStringLiteral("/session.json"), json::toPrettyJson(latePin));

    std::vector<std::vector<QUuid>> told;
    const SessionListing listing = store.listSummaries({}, [&](std::vector<SessionSummary> first) {
        told.push_back(shownOrder(std::move(first)));
    });
    EXPECT_EQ(idsOf(listing.summaries()), idsOf(store.listSummaries().summaries()));
    const std::vector<QUuid> whole = shownOrder(listing.summaries());
    ASSERT_EQ(whole.size(), 154u);
    EXPECT_EQ(std::vector<QUuid>(whole.begin(), whole.begin() + 3),
              (std::vector<QUuid>{uuidNumber(204), uuidNumber(203), uuidNumber(200)}));
    EXPECT_EQ(whole.back(), uuidNumber(201));
    ASSERT_FALSE(told.empty());
    EXPECT_LT(told.front().size(), whole.size() / 4) << "the first guides are told early";
    for (std::size_t i = 0; i < told.size(); ++i) {
        EXPECT_TRUE(std::equal(told[i].begin(), told[i].end(), whole.begin())) << "telling " << i;
        if (i > 0) {
            EXPECT_GT(told[i].size(), told[i - 1].size());
        }
    }
    // A reading of what changed since is not told.
    told.clear();
    store.listSummaries(listing, [&](std::vector<SessionSummary> first) { told.push_back(idsOf(first)); });
    EXPECT_TRUE(told.empty());
}

TEST_F(SessionStoreTest, NoTellingHoldsAGuideTheStartsUpgradeMayRewriteNorAnyAfterIt)
{
    for (int number = 1; number <= 150; ++number) {
        CaptureSession guide = librarySession(number, kMarch.addSecs(-(number * 37 % 150) * 60), kMarch);
        if (number * 37 % 150 == 40)
            guide.schemaVersion = 1; // the 41st newest
        putManifest(uuidText(guide.id), guide);
    }
    std::vector<std::vector<QUuid>> told;
    const SessionListing listing = store.listSummaries({}, [&](std::vector<SessionSummary> first) {
        told.push_back(idsOf(first));
    });
    const std::vector<QUuid> whole = idsOf(listing.summaries());
    ASSERT_EQ(whole.size(), 150u);
    ASSERT_EQ(whole[40], uuidNumber(70));
    ASSERT_FALSE(told.empty()) << "the newer guides are told";
    for (const std::vector<QUuid>& first : told) {
        EXPECT_LE(first.size(), 40u);
        EXPECT_TRUE(std::equal(first.begin(), first.end(), whole.begin()));
    }
}

TEST_F(SessionStoreTest, AFolderNamedInLowerCaseIsReadAndWrittenThroughItsOwnName)
{
    CaptureSession session = librarySession(7, kMarch, kMarch);
    session.id = QUuid::fromString(u"ABCDEF01-2345-4678-9ABC-DEF012345678");
    const QString lower = lowerUuidText(session.id);
    putManifest(lower, session);

    ASSERT_EQ(idsOf(store.loadAll()), std::vector{session.id});
    EXPECT_EQ(store.directory(session.id), root() + u'/' + lower);
    CaptureSession renamed = store.load(session.id);
    renamed.name = QStringLiteral("Renamed");
    store.save(renamed);
    EXPECT_EQ(store.load(session.id).name, QStringLiteral("Renamed"));
    EXPECT_FALSE(QFileInfo::exists(folderOf(session.id))) << "no upper-case twin is made";

    // With both spellings present the canonical folder is the session, listed once.
    CaptureSession canonical = session;
    canonical.name = QStringLiteral("Canonical");
    putManifest(uuidText(session.id), canonical);
    const std::vector<CaptureSession> listed = store.loadAll();
    ASSERT_EQ(idsOf(listed), std::vector{session.id});
    EXPECT_EQ(listed.front().name, QStringLiteral("Canonical"));
    EXPECT_EQ(store.directory(session.id), folderOf(session.id));
}

TEST_F(SessionStoreTest, AManifestTakesItsIdentityFromItsFolderSoNothingReachesAnotherSession)
{
    // Folder 1 holds a copy of session 2's manifest (a folder copied by hand or by a sync tool).
    const CaptureSession second = librarySession(2, kMarch, kMarch, {"b.png"});
    putManifest(uuidText(uuidNumber(1)), librarySession(2, kMarch.addDays(-1), kMarch, {"a.png"}));
    put(uuidText(uuidNumber(1)) + QStringLiteral("/images/a.png"));
    putManifest(uuidText(second.id), second);
    put(uuidText(second.id) + QStringLiteral("/images/b.png"));
    const QByteArray secondManifest = readAll(store.manifestURL(second.id));

    const std::vector<CaptureSession> listed = store.loadAll();
    ASSERT_EQ(idsOf(listed), (std::vector{uuidNumber(2), uuidNumber(1)}));
    EXPECT_EQ(store.load(uuidNumber(1)).id, uuidNumber(1));

    store.save(listed.back());
    EXPECT_EQ(readAll(store.manifestURL(second.id)), secondManifest);
    EXPECT_EQ(SessionStore::decode(readAll(store.manifestURL(uuidNumber(1)))).id, uuidNumber(1));
    EXPECT_EQ(store.pruneOrphanedScreenshots({}), (SessionStore::PruneResult{0, 0}));
    EXPECT_TRUE(QFileInfo::exists(file(uuidText(second.id) + QStringLiteral("/images/b.png"))));
}

TEST_F(SessionStoreTest, SaveStampsVersionAndDateOnACopyAndCreatesNoFolder)
{
    CaptureSession session = librarySession(1, kMarch, kMarch);
    session.schemaVersion = 1;
    store.create(session);
    EXPECT_TRUE(QFileInfo(store.imagesDirectory(session.id)).isDir());
    EXPECT_TRUE(QFileInfo(store.evidenceDirectory(session.id)).isDir());

    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    store.save(session);
    const CaptureSession stored = store.load(session.id);
    EXPECT_EQ(stored.schemaVersion, 2);
    EXPECT_GE(stored.updatedAt, before);
    EXPECT_LE(stored.updatedAt, QDateTime::currentDateTimeUtc().addMSecs(1));
    EXPECT_EQ(session.updatedAt, kMarch) << "the caller's value stays as it was";
    EXPECT_EQ(session.schemaVersion, 1);

    const QByteArray written = readAll(store.manifestURL(session.id));
    session.schemaVersion = 3;
    try {
        store.save(session);
        ADD_FAILURE() << "a newer schema must not be saved";
    } catch (const SessionStore::StoreError& error) {
        EXPECT_EQ(error.kind(), SessionStore::StoreError::Kind::unsupportedSchemaVersion);
        EXPECT_EQ(error.schemaVersion(), 3);
        EXPECT_TRUE(error.errorDescription().contains(u"3")) << error.errorDescription().toStdString();
    }
    EXPECT_EQ(readAll(store.manifestURL(session.id)), written);

    const CaptureSession removed = librarySession(2, kMarch, kMarch);
    store.create(removed);
    store.deleteSession(removed.id);
    EXPECT_THROW(store.save(removed), FileError);
    EXPECT_FALSE(QFileInfo::exists(folderOf(removed.id)));
    EXPECT_THROW(store.deleteSession(removed.id), FileError) << "removing a missing session is an error";
}

TEST_F(SessionStoreTest, ABadDateFailsTheManifestWithItsText)
{
    QJsonObject manifest = librarySession(1, kMarch, kMarch).toJson().toObject();
    manifest.insert("createdAt", "9 March 2026");
    put(uuidText(uuidNumber(1)) + QStringLiteral("/session.json"), json::toPrettyJson(manifest));
    try {
        store.load(uuidNumber(1));
        ADD_FAILURE() << "the date must not read";
    } catch (const json::DecodingError& error) {
        EXPECT_EQ(error.kind(), json::DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.debugDescription(), QString::fromUtf8("无法解析时间：9 March 2026"));
        EXPECT_EQ(error.codingPath(), QStringList{"createdAt"});
    }
    manifest.insert("createdAt", 1741529107);
    put(uuidText(uuidNumber(2)) + QStringLiteral("/session.json"), json::toPrettyJson(manifest));
    EXPECT_THROW(store.load(uuidNumber(2)), json::DecodingError);
    EXPECT_TRUE(store.loadAll().empty());
    EXPECT_THROW(store.load(uuidNumber(3)), FileError);
}

TEST_F(SessionStoreTest, APipeOrAHugeFileInPlaceOfAManifestIsLeftOutWithItsReason)
{
    putManifest(uuidText(uuidNumber(1)), librarySession(1, kMarch, kMarch));
    QDir().mkpath(folderOf(uuidNumber(2)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(store.manifestURL(uuidNumber(2))).constData(), 0600), 0);
    put(uuidText(uuidNumber(3)) + QStringLiteral("/session.json"), "{}");
    ASSERT_EQ(::truncate(QFile::encodeName(store.manifestURL(uuidNumber(3))).constData(), 100'000'000'000), 0);

    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { logged.append(message); });
    const std::vector<CaptureSession> listed = store.loadAll();
    qInstallMessageHandler(previous);

    EXPECT_EQ(idsOf(listed), std::vector{uuidNumber(1)});
    ASSERT_EQ(logged.size(), 2);
    for (const int number : {2, 3}) {
        EXPECT_THROW(store.load(uuidNumber(number)), FileError);
        EXPECT_TRUE(std::ranges::any_of(logged, [&](const QString& line) {
            return line.startsWith(QStringLiteral("Leaving guide ") + uuidText(uuidNumber(number)));
        })) << logged.join(u'\n').toStdString();
    }
}

TEST_F(SessionStoreTest, RemovesWhatKilledRunsLeftAndNothingElse)
{
    const QString session = uuidText(uuidNumber(1));
    putManifest(session, librarySession(1, kMarch, kMarch));
    const QString id = QStringLiteral("0F2E4C6A-1B3D-4E5F-8A9B-0C1D2E3F4A5B");
    const QString hex = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QStringList leftovers{
        ".import-extracted-" + id + "/images/shot.png",
        ".import-clean-" + id + "/session.json",
        ".duplicate-" + id + "/recording.mov",
        "." + session + "." + hex + ".qvtmp",
        session + "/.session.json." + hex + ".qvtmp",
        session + "/.package-session-" + id + ".json",
        session + "/images/.step-0001.png." + hex + ".qvtmp",
        session + "/.migration-backups/.session-v1.json." + hex + ".qvtmp",
    };
    // Alike, but not the program's work files: they stay.
    const QStringList kept{
        ".import-extracted-not-a-uuid/x",
        ".import-extracted-" + id.toLower() + "/x",
        "notes.qvtmp",
        session + "/images/step-0001.png",
        session + "/.package-session-" + id + ".txt",
    };
    for (const QString& path : leftovers + kept)
        put(path);
    // A link of such a name leads out of the library: it is neither followed nor removed.
    const QString outside = m_folder.path() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    put(QStringLiteral("../outside/keep.png"));
    const QString link = ".import-extracted-" + uuidText(uuidNumber(8));
    ASSERT_TRUE(QFile::link(outside, file(link)));
    // Nor is a guide kept elsewhere behind a link entered.
    put(QStringLiteral("../outside/.session.json.") + hex + ".qvtmp");
    ASSERT_TRUE(QFile::link(outside, file(uuidText(uuidNumber(7)))));
    // An import that is still running.
    const QString running = ".import-extracted-" + uuidText(uuidNumber(9));
    const auto runningFolder = WorkFileClaim::makeFolder([&] { return file(running); });
    put(running + "/session.json");

    store.removeLeftovers();
    for (const QString& path : leftovers)
        EXPECT_FALSE(QFileInfo::exists(file(path))) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file(".import-extracted-" + id)));
    const QStringList outsideFiles{"../outside/keep.png", "../outside/.session.json." + hex + ".qvtmp"};
    for (const QString& path : kept + outsideFiles + QStringList{running + "/session.json"})
        EXPECT_TRUE(QFileInfo::exists(file(path))) << path.toStdString();
    EXPECT_EQ(FileSystem::entryType(file(link)), FileSystem::EntryType::symbolicLink);
    EXPECT_EQ(idsOf(store.loadAll()), std::vector{uuidNumber(1)});
}

TEST_F(SessionStoreTest, ManifestsRoundTripThroughTheSharedCoders)
{
    CaptureSession session = librarySession(1, kMarch, kMarch);
    session.steps.push_back(fullyFilledStep());
    session.recordingFile = QStringLiteral("recording.mov");
    store.create(session);
    const QByteArray bytes = readAll(store.manifestURL(session.id));
    EXPECT_TRUE(bytes.contains("\"createdAt\": \"2026-03-09T14:05:07.250Z\"")) << bytes.constData();
    const CaptureSession read = store.load(session.id);
    EXPECT_EQ(read.steps, session.steps);
    EXPECT_EQ(SessionStore::encode(read), bytes);
}

TEST(AppStoragePaths, DefaultLibraryLiesInTheDesktopDataFolder)
{
    const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    EXPECT_EQ(AppStoragePaths::applicationSupportRoot(), data + QStringLiteral("/Quillora"));
    EXPECT_EQ(SessionStore::defaultRoot(), data + QStringLiteral("/Quillora/Sessions"));
}

TEST(AppStoragePaths, MovesTheFormerFolderOnceAndOtherwiseLeavesItAlone)
{
    const QTemporaryDir support(isolatedHome() + QStringLiteral("/support-XXXXXX"));
    const QString quillora = support.path() + QStringLiteral("/Quillora");
    const QString vantrell = support.path() + QStringLiteral("/Vantrell");

    // Neither folder: the new one is named, nothing is created.
    EXPECT_EQ(AppStoragePaths::migratedApplicationSupportRoot(support.path()), quillora);
    EXPECT_FALSE(QFileInfo::exists(quillora));

    // Only the former folder: it is renamed with its content.
    writeAll((QDir().mkpath(vantrell + "/Sessions"), vantrell + "/Sessions/marker"), "old");
    EXPECT_EQ(AppStoragePaths::migratedApplicationSupportRoot(support.path()), quillora);
    EXPECT_EQ(readAll(quillora + "/Sessions/marker"), "old");
    EXPECT_FALSE(QFileInfo::exists(vantrell));

    // Both: the new folder is used and the former one stays untouched.
    writeAll((QDir().mkpath(vantrell), vantrell + "/marker"), "older");
    EXPECT_EQ(AppStoragePaths::migratedApplicationSupportRoot(support.path()), quillora);
    EXPECT_EQ(readAll(vantrell + "/marker"), "older");

    // A rename that fails leaves the program in the former folder.
    QDir(quillora).removeRecursively();
    ASSERT_TRUE(QFile::link(support.path() + "/nowhere", quillora));
    EXPECT_EQ(AppStoragePaths::migratedApplicationSupportRoot(support.path()), vantrell);
    EXPECT_EQ(readAll(vantrell + "/marker"), "older");
}

} // namespace
