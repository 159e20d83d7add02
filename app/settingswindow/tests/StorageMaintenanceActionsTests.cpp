#include "settingswindow/StorageMaintenanceActions.h"

#include "TestEnvironment.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

namespace qv {
namespace {

// A library of three sessions last changed 10, 20 and 30 days before `now`, one of them open in an
// editor, with an orphaned screenshot in each.
class StorageMaintenanceTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    SessionStore store{folder.path()};
    QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<QUuid> ids;
    QSet<QUuid> busy;
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    // The sessions on disk at each reload of the library, and the thread of the last.
    std::vector<std::size_t> reloads;
    QThread* reloadThread = nullptr;

    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            const CaptureSession session{.id = QUuid::createUuid(), .name = QStringLiteral("Guide %1").arg(i),
                                         .createdAt = now.addDays(-40)};
            store.create(session);
            store.writeScreenshot("orphan", session.id, 1);
            ids.push_back(session.id);
        }
        // The store stamps the time of the save; the test moves the stamps into the past.
        for (int i = 0; i < 3; ++i) {
            CaptureSession session = store.load(ids[std::size_t(i)]);
            session.updatedAt = now.addDays(-10 * (i + 1));
            test::writeAll(store.manifestURL(session.id), SessionStore::encode(session));
        }
        busy.insert(ids[2]);
    }

    StorageMaintenanceActions actions()
    {
        return StorageMaintenanceActions::of(
            owner.get(), {.store = [this]() -> const SessionStore& { return store; },
                          .busySessionIDs = [this] { return busy; },
                          .reloadLibrary =
                              [this] {
                                  reloads.push_back(store.listSummaries().folders().size());
                                  reloadThread = QThread::currentThread();
                              },
                          .now = [this] { return now; }});
    }
};

TEST_F(StorageMaintenanceTest, BusySessionsAreNeverMeasuredForOrphansProposedOrDeleted)
{
    const StorageMaintenanceActions operations = actions();
    const StorageReport report = operations.report().result();
    EXPECT_EQ(report.sessionCount, 3);
    EXPECT_EQ(report.orphanFileCount, 2);
    EXPECT_EQ(report.skippedSessionCount, 1);

    const auto candidates = operations.candidates(RetentionPolicy(RetentionPolicy::Mode::byAge, 5, 1)).result();
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].id, ids[1]); // oldest first, the busy oldest left out
    EXPECT_EQ(candidates[1].id, ids[0]);

    EXPECT_EQ(operations.prune().result().files, 2);

    EXPECT_EQ(operations.deleteProjects({ids[0], ids[2]}).result(), 1);
    EXPECT_EQ(store.listSummaries().folders().size(), 2u);
    EXPECT_EQ(reloads, std::vector<std::size_t>{2}); // reloaded after the deletion
}

TEST_F(StorageMaintenanceTest, FromAnotherThreadTheyRunOnTheOwnersThread)
{
    const StorageMaintenanceActions operations = actions();
    QFuture<QFuture<int>> asked = QtConcurrent::run([operations, this] { return operations.deleteProjects({ids[0]}); });
    asked.waitForFinished();
    QFuture<int> deleted = asked.result();
    ASSERT_TRUE(test::waitUntil([&] { return deleted.isFinished(); }));
    EXPECT_EQ(deleted.result(), 1);
    EXPECT_EQ(reloads, std::vector<std::size_t>{2});
    EXPECT_EQ(reloadThread, owner->thread());
}

TEST_F(StorageMaintenanceTest, WithoutTheirOwnerTheyDoNothing)
{
    const StorageMaintenanceActions operations = actions();
    owner.reset();
    EXPECT_EQ(operations.report().result(), StorageReport{});
    EXPECT_EQ(operations.prune().result(), SessionStore::PruneResult{});
    EXPECT_TRUE(operations.candidates(RetentionPolicy(RetentionPolicy::Mode::byCount, 1, 1)).result().empty());
    EXPECT_EQ(operations.deleteProjects(ids).result(), 0);
    EXPECT_EQ(store.listSummaries().folders().size(), 3u);
}

} // namespace
} // namespace qv
