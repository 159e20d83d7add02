#include "LibraryTestSupport.h"
#include "SessionManifestWriter.h"

#include <QCoreApplication>
#include <QDateTime>

#include <vector>

namespace qv::test {
namespace {

class SessionManifestWriterTest : public LibraryTest {
protected:
    CaptureSession sessionWithSteps(int steps) const
    {
        const QDateTime at(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        CaptureSession session = librarySession(1, at, at);
        for (int i = 1; i <= steps; ++i)
            session.steps.push_back({.id = uuidNumber(100 + i), .capturedAt = at.addSecs(i),
                                     .title = QStringLiteral("Step %1").arg(i)});
        return session;
    }

    std::size_t stepsOnDisk(const QUuid& id) const { return store.load(id).steps.size(); }

    std::vector<std::optional<QString>> m_reports;
};

TEST_F(SessionManifestWriterTest, TheNewestCopyHandedOverEndsUpOnDisk)
{
    store.create(sessionWithSteps(0));
    SessionManifestWriter writer(store, [this](const auto& error) { m_reports.push_back(error); });
    for (int steps = 1; steps <= 40; ++steps)
        writer.save(sessionWithSteps(steps));

    EXPECT_EQ(writer.flush(), std::nullopt);
    EXPECT_EQ(stepsOnDisk(uuidNumber(1)), 40u);
    // The writes that flush() waited for are not reported again.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(SessionManifestWriterTest, WritesOnItsOwnAndReportsEachOutcomeOnTheOwnersThread)
{
    CaptureSession session = sessionWithSteps(2);
    store.create(session);
    SessionManifestWriter writer(store, [this](const auto& error) { m_reports.push_back(error); });

    writer.save(session);
    ASSERT_TRUE(waitUntil([&] { return !m_reports.empty(); }));
    EXPECT_EQ(m_reports.back(), std::nullopt);
    EXPECT_EQ(stepsOnDisk(session.id), 2u);

    // A session whose folder is gone cannot be written: the failure is reported, not swallowed.
    store.deleteSession(session.id);
    writer.save(session);
    ASSERT_TRUE(waitUntil([&] { return m_reports.size() == 2; }));
    ASSERT_TRUE(m_reports.back().has_value());
    EXPECT_FALSE(m_reports.back()->isEmpty());
}

TEST_F(SessionManifestWriterTest, FlushGivesTheFailureOfTheLastWrite)
{
    const CaptureSession session = sessionWithSteps(1);
    SessionManifestWriter writer(store);
    EXPECT_EQ(writer.flush(), std::nullopt); // nothing handed over yet

    writer.save(session); // no folder: the store refuses to make one
    EXPECT_TRUE(writer.flush().has_value());

    store.create(session);
    writer.save(session);
    EXPECT_EQ(writer.flush(), std::nullopt);
}

TEST_F(SessionManifestWriterTest, ACopyStillPendingIsWrittenBeforeTheWriterGoes)
{
    store.create(sessionWithSteps(0));
    {
        SessionManifestWriter writer(store);
        writer.save(sessionWithSteps(3));
    }
    EXPECT_EQ(stepsOnDisk(uuidNumber(1)), 3u);
}

} // namespace
} // namespace qv::test
