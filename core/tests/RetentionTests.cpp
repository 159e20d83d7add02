#include "FileSystem.h"
#include "LibraryTestSupport.h"
#include "QVLocalization.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

using namespace qv;
using namespace qv::test;

namespace {

using Mode = RetentionPolicy::Mode;

const QDateTime kNow = utcDate(2026, 3, 9, 12, 0, 0);

std::vector<int> numbersOf(const std::vector<CaptureSession>& sessions)
{
    std::vector<int> numbers;
    for (const CaptureSession& session : sessions)
        numbers.push_back(int(session.id.data4[7]));
    return numbers;
}

// Sessions 1...n, created in that order, updated `ageDays[i]` days before now.
std::vector<CaptureSession> sessionsAged(const std::vector<qint64>& ageDays)
{
    std::vector<CaptureSession> sessions;
    for (std::size_t i = 0; i < ageDays.size(); ++i)
        sessions.push_back(librarySession(int(i) + 1, kNow.addDays(-400 + qint64(i)), kNow.addDays(-ageDays[i])));
    return sessions;
}

TEST(RetentionPolicy, ClampsDaysAndCountOnCreationAndOnReading)
{
    EXPECT_EQ(RetentionPolicy(Mode::byAge, 0, -3), (RetentionPolicy(Mode::byAge, 1, 1)));
    EXPECT_EQ(RetentionPolicy::keepEverything.mode, Mode::keepEverything);
    EXPECT_EQ(RetentionPolicy::keepEverything.days, 90);
    EXPECT_EQ(RetentionPolicy::keepEverything.count, 50);

    const RetentionPolicy policy(Mode::byCount, 30, 12);
    EXPECT_EQ(policy.toJson().toObject(), (QJsonObject{{"mode", "byCount"}, {"days", 30}, {"count", 12}}));
    EXPECT_EQ(RetentionPolicy::fromJson(policy.toJson()), policy);
    // A stored value below 1 would otherwise propose every session.
    EXPECT_EQ(RetentionPolicy::fromJson(parseJson(R"({"mode": "byAge", "days": 0, "count": -5})")),
              (RetentionPolicy(Mode::byAge, 1, 1)));

    for (const char* text : {R"({"mode": "byAge", "days": 30})", R"({"mode": "forever", "days": 30, "count": 5})",
                             R"({"mode": "byAge", "days": 2.5, "count": 5})", R"({"mode": "byAge", "days": "30", "count": 5})",
                             R"([])"})
        EXPECT_TRUE(failsToDecode([&] { RetentionPolicy::fromJson(parseJson(text)); })) << text;
}

TEST(RetentionPolicy, ByAgeKeepsSessionsUpdatedExactlyAtTheLimit)
{
    std::vector<CaptureSession> sessions = sessionsAged({30, 10, 31});
    sessions[1].updatedAt = kNow.addDays(-30).addSecs(-1);
    EXPECT_EQ(numbersOf(RetentionPolicy(Mode::byAge, 30, 1).candidates(sessions, kNow)), (std::vector{2, 3}));
    EXPECT_TRUE(RetentionPolicy(Mode::keepEverything, 1, 1).candidates(sessions, kNow).empty());
    EXPECT_TRUE(RetentionPolicy(Mode::byAge, std::numeric_limits<std::int64_t>::max(), 1).candidates(sessions, kNow).empty());

    // Fields set below 1 after creation still act as 1: a session updated an hour ago stays.
    RetentionPolicy policy(Mode::byAge, 1, 1);
    policy.days = -4;
    sessions[0].updatedAt = kNow.addSecs(-3600);
    EXPECT_EQ(numbersOf(policy.candidates(sessions, kNow)), (std::vector{2, 3}));
}

TEST(RetentionPolicy, ByCountProposesAllButTheLatestUpdatedWhatEverTheirFlags)
{
    std::vector<CaptureSession> sessions = sessionsAged({5, 1, 4, 2, 3});
    sessions[0].isPinned = true;
    EXPECT_EQ(numbersOf(RetentionPolicy(Mode::byCount, 1, 2).candidates(sessions, kNow)), (std::vector{5, 3, 1}));
    EXPECT_TRUE(RetentionPolicy(Mode::byCount, 1, 5).candidates(sessions, kNow).empty());

    // Equal dates keep the given order.
    const std::vector<CaptureSession> ties = sessionsAged({3, 3, 3, 1});
    EXPECT_EQ(numbersOf(RetentionPolicy(Mode::byCount, 1, 2).candidates(ties, kNow)), (std::vector{2, 3}));

    RetentionPolicy policy(Mode::byCount, 1, 1);
    policy.count = 0;
    EXPECT_EQ(policy.candidates(sessions, kNow).size(), 4U) << "never every session";
}

TEST(RetentionPolicy, NamesAndSummariesAreLocalised)
{
    EXPECT_EQ(displayName(Mode::byAge), "By age");
    EXPECT_EQ(RetentionPolicy(Mode::byAge, 30, 5).summary(), "Propose guides not updated for more than 30 days.");
    EXPECT_TRUE(RetentionPolicy(Mode::byCount, 30, 5).summary().contains(u"5"));
    EXPECT_FALSE(RetentionPolicy::keepEverything.summary().startsWith(u"retention."));
}

class RetentionStoreTest : public LibraryTest {
protected:
    void putSession(const CaptureSession& session) const { putManifest(uuidText(session.id), session); }
};

TEST_F(RetentionStoreTest, CandidatesSpareBusySessionsAndComeOldestFirstWithTheirSize)
{
    for (const CaptureSession& session : sessionsAged({5, 1, 4, 2, 3}))
        putSession(session);
    put(uuidText(uuidNumber(3)) + "/images/step-0001.png", QByteArray(10000, 'x'));

    // Under byCount the sessions kept are counted among those not busy.
    const QSet<QUuid> busy{uuidNumber(1), uuidNumber(2)};
    const std::vector<RetentionCandidate> candidates =
        store.retentionCandidates(RetentionPolicy(Mode::byCount, 1, 2), busy, kNow);
    ASSERT_EQ(candidates.size(), 1U);
    const CaptureSession third = store.load(uuidNumber(3));
    EXPECT_EQ(candidates.front(),
              (RetentionCandidate{third.id, third.name, third.updatedAt, FileSystem::folderSize(folderOf(third.id))}));
    EXPECT_GE(candidates.front().bytes, 10000);

    // Oldest updated first; equal dates keep the policy's order (the listing's, newest created first).
    const std::vector<RetentionCandidate> byAge = store.retentionCandidates(RetentionPolicy(Mode::byAge, 3, 1), {}, kNow);
    std::vector<QUuid> order;
    for (const RetentionCandidate& candidate : byAge)
        order.push_back(candidate.id);
    EXPECT_EQ(order, (std::vector{uuidNumber(1), uuidNumber(3)}));
    putSession(librarySession(6, kNow.addDays(-1), kNow.addDays(-4)));
    order.clear();
    for (const RetentionCandidate& candidate : store.retentionCandidates(RetentionPolicy(Mode::byAge, 3, 1), {}, kNow))
        order.push_back(candidate.id);
    EXPECT_EQ(order, (std::vector{uuidNumber(1), uuidNumber(6), uuidNumber(3)}));
}

TEST_F(RetentionStoreTest, DeletingSessionsSkipsBusyAndCountsOnlyRemovals)
{
    for (const CaptureSession& session : sessionsAged({1, 2, 3}))
        putSession(session);
    const int removed = store.deleteSessions({uuidNumber(1), uuidNumber(9), uuidNumber(2), uuidNumber(2), uuidNumber(3)},
                                             {uuidNumber(3)});
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(idsOf(store.loadAll()), std::vector{uuidNumber(3)});
}

TEST_F(RetentionStoreTest, ReportAndPruneCountOrphansOfIdleSessionsOnly)
{
    EXPECT_EQ(store.pruneOrphanedScreenshots({}), (SessionStore::PruneResult{0, 0}));

    CaptureSession idle = librarySession(1, kNow, kNow, {"step-0001.png", "step-0002.png"});
    idle.steps.front().visualEvidence = StepVisualEvidence{
        .after = VisualEvidenceFrame("a-after.png", 1, VisualEvidenceSource::recording, 1)};
    putSession(idle);
    const QString folder = uuidText(idle.id);
    put(folder + "/images/step-0001.png", QByteArray(5000, 'k'));
    put(folder + "/images/Step-0001.png", QByteArray(3000, 'o')); // names compare exactly
    put(folder + "/images/.thumbnail", "hidden");
    // Thumbnails live while their screenshot is referenced and there (step-0002.png is not there).
    put(folder + "/.thumbnails/step-0001.png", "live");
    put(folder + "/.thumbnails/Step-0001.png", "dead");
    put(folder + "/.thumbnails/step-0002.png", "dead");
    put(folder + "/images/leftover/inner.png", QByteArray(7000, 'o'));
    put(folder + "/evidence/a-after.png", "kept");
    put(folder + "/evidence/a-before.png", QByteArray(2000, 'o'));
    put(folder + "/recording.mov", "movie");
    put(folder + "/.migration-backups/session-v1.json", "{}");

    const CaptureSession busy = librarySession(2, kNow, kNow);
    putSession(busy);
    put(uuidText(busy.id) + "/images/orphan.png", "busy");
    put(uuidText(uuidNumber(3)) + "/session.json", "unreadable");

    std::vector<QString> expectedOrphans{file(folder + "/images/Step-0001.png"), file(folder + "/images/leftover"),
                                         file(folder + "/evidence/a-before.png"), file(folder + "/.thumbnails/Step-0001.png"),
                                         file(folder + "/.thumbnails/step-0002.png")};
    std::sort(expectedOrphans.begin(), expectedOrphans.end());
    std::vector<QString> orphans = store.orphanedMediaURLs(idle);
    std::sort(orphans.begin(), orphans.end());
    EXPECT_EQ(orphans, expectedOrphans);
    EXPECT_EQ(store.orphanedEvidenceURLs(idle), std::vector{file(folder + "/evidence/a-before.png")});

    std::int64_t orphanBytes = 0;
    for (const QString& path : expectedOrphans)
        orphanBytes += FileSystem::entrySize(path);
    std::int64_t totalBytes = 0;
    for (const QString& relative :
         QStringList{folder + "/session.json", folder + "/images/step-0001.png", folder + "/images/Step-0001.png",
          folder + "/images/leftover/inner.png", folder + "/evidence/a-after.png", folder + "/evidence/a-before.png",
          folder + "/recording.mov", uuidText(busy.id) + "/session.json", uuidText(busy.id) + "/images/orphan.png",
          uuidText(uuidNumber(3)) + "/session.json"})
        totalBytes += FileSystem::entrySize(file(relative));

    const StorageReport report = store.storageReport({busy.id});
    EXPECT_EQ(report, (StorageReport{.sessionCount = 2, .totalBytes = totalBytes, .orphanFileCount = 5,
                                     .orphanBytes = orphanBytes, .skippedSessionCount = 1}));
    EXPECT_TRUE(report.hasReclaimableSpace());

    EXPECT_EQ(store.pruneOrphanedScreenshots({busy.id}), (SessionStore::PruneResult{5, orphanBytes}));
    EXPECT_EQ(store.pruneOrphanedScreenshots({busy.id}), (SessionStore::PruneResult{0, 0}));
    EXPECT_FALSE(store.storageReport({busy.id}).hasReclaimableSpace());
    for (const QString relative : {"/images/step-0001.png", "/images/.thumbnail", "/.thumbnails/step-0001.png",
                                   "/evidence/a-after.png", "/recording.mov", "/.migration-backups/session-v1.json"})
        EXPECT_TRUE(QFileInfo::exists(file(folder + relative))) << relative.toStdString();
    EXPECT_TRUE(QFileInfo::exists(file(uuidText(busy.id) + "/images/orphan.png")));
}

TEST_F(RetentionStoreTest, PruningNeverFollowsALinkOutOfTheLibrary)
{
    const QString outside = m_folder.path() + "/outside";
    put("../outside/precious.png", "precious");

    const CaptureSession linkedImages = librarySession(1, kNow, kNow);
    putSession(linkedImages);
    ASSERT_TRUE(QFile::link(outside, store.imagesDirectory(linkedImages.id)));

    const CaptureSession linkedSession = librarySession(2, kNow, kNow);
    putManifest("../outside", linkedSession);
    ASSERT_TRUE(QFile::link(outside, folderOf(linkedSession.id)));
    put("../outside/images/stray.png", "stray");

    ASSERT_EQ(store.loadAll().size(), 2U);
    EXPECT_TRUE(store.orphanedMediaURLs(linkedImages).empty());
    EXPECT_TRUE(store.orphanedMediaURLs(linkedSession).empty());
    EXPECT_EQ(store.pruneOrphanedScreenshots({}), (SessionStore::PruneResult{0, 0}));
    EXPECT_EQ(readAll(outside + "/precious.png"), "precious");
    EXPECT_EQ(readAll(outside + "/images/stray.png"), "stray");
}

} // namespace
