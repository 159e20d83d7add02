#include "shell/CrashDiagnosticsCollector.h"
#include "TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace qv;

namespace {

class CrashDiagnosticsCollectorTest : public ::testing::Test {
protected:
    QString payloads() const { return home.filePath("MetricKit"); }
    QString signalReports() const { return home.filePath("Signals"); }

    CrashDiagnosticsCollector collector()
    {
        return CrashDiagnosticsCollector(
            payloads(), std::make_unique<FatalSignalReports>(signalReports(), FatalSignalReports::Identity{}));
    }

    // An entry of the payload folder last changed `minutesAgo` minutes ago.
    void putOld(const QString& name, int minutesAgo, bool folder = false) const
    {
        const QString path = payloads() + u'/' + name;
        if (folder) {
            QDir().mkpath(path);
        } else {
            test::writeAll(path, "{}");
        }
        const timespec changed{.tv_sec = QDateTime::currentSecsSinceEpoch() - 60 * minutesAgo, .tv_nsec = 0};
        const timespec times[2] = {changed, changed};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }

    QStringList entries() const
    {
        return QDir(payloads()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir home{test::isolatedHome() + QStringLiteral("/crash-XXXXXX")};
};

} // namespace

TEST_F(CrashDiagnosticsCollectorTest, ThreeNewPayloadsBesideNineteenKeepTheTwentyNewest)
{
    CrashDiagnosticsCollector kept = collector();
    QDir().mkpath(payloads());
    for (int index = 0; index < 19; ++index)
        putOld(QStringLiteral("old-%1.json").arg(index, 2, 10, QChar(u'0')), 100 - index);
    test::writeAll(payloads() + "/.hidden", "not counted, never deleted");

    // Two of them end at the same moment: the UUID keeps their files apart.
    kept.didReceive({{1765612800.0, "{\"a\":1}"}, {1765612800.0, "{\"b\":2}"}, {1765612801.5, "{\"c\":3}"}});
    const QStringList left = entries();
    EXPECT_EQ(left.size(), 21);
    EXPECT_TRUE(left.contains(".hidden"));
    EXPECT_FALSE(left.contains("old-00.json"));
    EXPECT_FALSE(left.contains("old-01.json"));
    EXPECT_TRUE(left.contains("old-02.json"));
    const QStringList written = left.filter(QRegularExpression("^diagnostic-"));
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written.filter(QRegularExpression("^diagnostic-1765612800\\.0-[0-9A-F-]{36}\\.json$")).size(), 2);
    EXPECT_EQ(written.filter(QRegularExpression("^diagnostic-1765612801\\.5-[0-9A-F-]{36}\\.json$")).size(), 1);
    EXPECT_EQ(test::readAll(payloads() + u'/' + written.last()), "{\"c\":3}") << "kept byte for byte";
}

TEST_F(CrashDiagnosticsCollectorTest, AnEmptyDeliveryStillPrunesAndEveryEntryCounts)
{
    CrashDiagnosticsCollector kept = collector();
    QDir().mkpath(payloads());
    putOld("a-folder", 500, true);
    for (int index = 0; index < 22; ++index)
        putOld(QStringLiteral("old-%1.json").arg(index, 2, 10, QChar(u'0')), 100 - index);
    kept.didReceive({});
    const QStringList left = entries();
    EXPECT_EQ(left.size(), 20);
    EXPECT_FALSE(left.contains("a-folder"));
    EXPECT_FALSE(left.contains("old-01.json"));
    EXPECT_TRUE(left.contains("old-02.json"));
}

TEST_F(CrashDiagnosticsCollectorTest, StartTakesTheReportsEarlierRunsLeftOnce)
{
    QDir().mkpath(signalReports());
    const QByteArray report = "{\n  \"source\": \"fatal-signal\",\n  \"signal\": 11,\n  \"timeStampEnd\": 1765612802.125\n}\n";
    test::writeAll(signalReports() + "/fatal-signal-4242-1765612800000.json", report);
    test::writeAll(signalReports() + "/.fatal-signal-4243-1765612800000.json.partial", "{\n  \"source\"");

    CrashDiagnosticsCollector first = collector();
    first.start();
    first.stop();
    const QStringList written = entries();
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written.front().startsWith("diagnostic-1765612802.125-")) << written.front().toStdString();
    EXPECT_EQ(test::readAll(payloads() + u'/' + written.front()), report);
    EXPECT_TRUE(QDir(signalReports()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << "taken over, and the half-written report removed";

    CrashDiagnosticsCollector second = collector();
    second.start();
    second.stop();
    EXPECT_EQ(entries().size(), 1) << "delivered once";
}

TEST_F(CrashDiagnosticsCollectorTest, AReportWhoseCopyCannotBeWrittenWaitsForTheNextStart)
{
    QDir().mkpath(signalReports());
    const QString waiting = signalReports() + "/fatal-signal-4242-1765612800000.json";
    const QByteArray report = "{\n  \"source\": \"fatal-signal\",\n  \"timeStampEnd\": 1765612802.125\n}\n";
    test::writeAll(waiting, report);
    test::writeAll(payloads(), "a file where the folder belongs");

    CrashDiagnosticsCollector blocked = collector();
    blocked.start();
    blocked.stop();
    EXPECT_EQ(test::readAll(waiting), report) << "not lost with its copy";

    QFile::remove(payloads());
    CrashDiagnosticsCollector next = collector();
    next.start();
    next.stop();
    ASSERT_EQ(entries().size(), 1);
    EXPECT_EQ(test::readAll(payloads() + u'/' + entries().front()), report);
    EXPECT_FALSE(QFile::exists(waiting));
}

TEST_F(CrashDiagnosticsCollectorTest, AFolderThatCannotBeMadeLosesOnlyTheReports)
{
    test::writeAll(home.filePath("file"), "in the way");
    CrashDiagnosticsCollector blocked(home.filePath("file/MetricKit"),
                                      std::make_unique<FatalSignalReports>(home.filePath("file/Signals"),
                                                                           FatalSignalReports::Identity{}));
    blocked.start();
    blocked.didReceive({{1.0, "{}"}});
    blocked.stop();
    EXPECT_EQ(test::readAll(home.filePath("file")), "in the way");
}
