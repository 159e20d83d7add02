#include "ScreenshotWriter.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace qv {
namespace {

class ScreenshotWriterTest : public ::testing::Test {
protected:
    ScreenshotWriterTest()
    {
        m_picture.fill(Qt::darkCyan);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        m_store.create({.id = m_sessionID, .createdAt = now, .updatedAt = now});
    }

    QTemporaryDir m_folder{test::isolatedHome() + QStringLiteral("/pictures-XXXXXX")};
    SessionStore m_store{m_folder.path()};
    QUuid m_sessionID = QUuid::createUuid();
    QImage m_picture{64, 48, QImage::Format_RGB32};
};

TEST_F(ScreenshotWriterTest, WritesAwayFromTheCallerAndAnswersOnTheMainThread)
{
    const auto writer = ScreenshotWriter::background(m_store);
    QObject asker;
    std::vector<ScreenshotWriter::Outcome> outcomes;
    writer->write({.image = m_picture, .sessionID = m_sessionID, .ordinal = 3}, &asker,
                  [&](const ScreenshotWriter::Outcome& outcome) { outcomes.push_back(outcome); });
    writer->write({.image = m_picture, .sessionID = QUuid::createUuid(), .ordinal = 4}, &asker,
                  [&](const ScreenshotWriter::Outcome& outcome) { outcomes.push_back(outcome); });
    ASSERT_TRUE(test::waitUntil([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes[0].fileName, QStringLiteral("step-0003.png"));
    EXPECT_EQ(QImage(m_store.imagesDirectory(m_sessionID) + QStringLiteral("/step-0003.png")).size(), QSize(64, 48));
    // A session without a folder: the failure comes back, described.
    EXPECT_EQ(outcomes[1].fileName, std::nullopt);
    EXPECT_FALSE(outcomes[1].errorDescription.isEmpty());
}

TEST_F(ScreenshotWriterTest, AnAskerThatIsGoneHearsNothing)
{
    auto writer = ScreenshotWriter::background(m_store);
    auto asker = std::make_unique<QObject>();
    bool answered = false;
    writer->write({.image = m_picture, .sessionID = m_sessionID, .ordinal = 1}, asker.get(),
                  [&](const ScreenshotWriter::Outcome&) { answered = true; });
    asker.reset();
    writer.reset(); // waits for the picture
    EXPECT_TRUE(QFile::exists(m_store.imagesDirectory(m_sessionID) + QStringLiteral("/step-0001.png")));
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace qv
