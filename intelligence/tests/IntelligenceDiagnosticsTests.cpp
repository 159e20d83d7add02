#include "IntelligenceDiagnostics.h"

#include "AppStoragePaths.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <limits>

using namespace qv;

namespace {

class IntelligenceDiagnosticsTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder = test::isolatedHome() + "/log-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        path = folder + "/Diagnostics/intelligence-log.json";
    }

    void writeFile(const QByteArray& bytes) const
    {
        QDir().mkpath(folder + "/Diagnostics");
        test::writeAll(path, bytes);
    }

    QJsonObject fileObject() const { return QJsonDocument::fromJson(test::readAll(path)).object(); }

    QString folder;
    QString path;
};

// A line as the file holds it, dated `seconds` after 1 January 2001.
QJsonObject line(int number, double seconds = 700000000.5, const char* level = "info")
{
    return {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
            {"date", seconds},
            {"level", level},
            {"operation", "planning"},
            {"message", QString("line %1").arg(number)}};
}

QJsonObject usage(qint64 planningRequests = 0)
{
    return {{"planningRequests", planningRequests}, {"successfulPlanningRequests", 0},
            {"failedPlanningRequests", 0},         {"connectionTests", 0},
            {"successfulConnectionTests", 0},      {"failedConnectionTests", 0},
            {"visualSamples", 0}};
}

QByteArray objectFile(int lines, const QJsonObject& counters = usage())
{
    QJsonArray entries;
    for (int i = 1; i <= lines; ++i)
        entries.append(line(i));
    return QJsonDocument(QJsonObject{{"entries", entries}, {"usage", counters}}).toJson();
}

QStringList messagesOf(const IntelligenceDiagnostics& log)
{
    QStringList messages;
    for (const IntelligenceLogEntry& entry : log.entries())
        messages.append(entry.message);
    return messages;
}

TEST_F(IntelligenceDiagnosticsTest, KeepsTheNewestHundredLinesInMemoryAndInTheFile)
{
    IntelligenceDiagnostics log(path);
    for (int i = 1; i <= 101; ++i)
        log.record(IntelligenceLogLevel::info, "recording", QString("line %1").arg(i));

    ASSERT_EQ(log.entries().size(), 100u);
    EXPECT_EQ(log.entries().front().message, "line 2");
    EXPECT_EQ(log.entries().back().message, "line 101");
    log.waitForWrites();
    EXPECT_EQ(IntelligenceDiagnostics(path).entries(), log.entries());
}

TEST_F(IntelligenceDiagnosticsTest, LoadsTheLastHundredOfALongerFileWithoutRewritingIt)
{
    writeFile(objectFile(150, usage(7)));
    const QByteArray before = test::readAll(path);

    const IntelligenceDiagnostics log(path);
    ASSERT_EQ(log.entries().size(), 100u);
    EXPECT_EQ(log.entries().front().message, "line 51");
    EXPECT_EQ(log.entries().back().message, "line 150");
    EXPECT_EQ(log.entries().front().date,
              QDateTime(QDate(2023, 3, 8), QTime(20, 26, 40, 500), QTimeZone::utc())); // 700000000.5 s
    EXPECT_EQ(log.usage().planningRequests, 7);
    EXPECT_EQ(test::readAll(path), before);
}

TEST_F(IntelligenceDiagnosticsTest, ReadsTheFormerBareArrayAndRewritesItAsAnObject)
{
    writeFile(QJsonDocument(QJsonArray{line(1), line(2), line(3)}).toJson());
    IntelligenceDiagnostics log(path);
    EXPECT_EQ(messagesOf(log), (QStringList{"line 1", "line 2", "line 3"}));
    EXPECT_EQ(log.usage(), IntelligenceUsageSummary{});

    log.record(IntelligenceLogLevel::success, "migration", "line 4");
    log.waitForWrites();
    EXPECT_EQ(fileObject()["entries"].toArray().size(), 4);
    EXPECT_TRUE(fileObject()["usage"].isObject());
}

TEST_F(IntelligenceDiagnosticsTest, StartsEmptyFromAFileItCannotReadOrDecode)
{
    QJsonObject withoutVisualSamples = usage(3);
    withoutVisualSamples.remove("visualSamples");
    const QByteArray unusable[] = {
        "not json at all",
        QJsonDocument(QJsonObject{{"entries", QJsonArray{line(1)}}, {"usage", withoutVisualSamples}}).toJson(),
        QJsonDocument(QJsonObject{{"entries", QJsonArray{line(1), line(2, 1, "debug")}}, {"usage", usage()}}).toJson(),
        QJsonDocument(QJsonArray{line(1), QJsonObject{{"id", "x"}}}).toJson(),
    };
    for (const QByteArray& bytes : unusable) {
        writeFile(bytes);
        IntelligenceDiagnostics log(path);
        EXPECT_TRUE(log.entries().empty()) << bytes.constData();
        EXPECT_EQ(log.usage(), IntelligenceUsageSummary{});

        log.record(IntelligenceLogLevel::warning, "redaction", "Local OCR skipped one screenshot");
        log.waitForWrites();
        EXPECT_EQ(fileObject()["entries"].toArray().size(), 1);
        EXPECT_EQ(fileObject()["usage"].toObject(), usage());
    }

    // A folder where the file should be cannot be read either.
    QFile::remove(path);
    QDir().mkpath(path);
    EXPECT_TRUE(IntelligenceDiagnostics(path).entries().empty());
}

TEST_F(IntelligenceDiagnosticsTest, WritesCompactJsonWithReferenceDatesAtTheDefaultPath)
{
    const QString defaultPath = AppStoragePaths::applicationSupportRoot() + "/Diagnostics/intelligence-log.json";
    EXPECT_EQ(IntelligenceDiagnostics::defaultStoragePath(), defaultPath);
    QDir(AppStoragePaths::applicationSupportRoot() + "/Diagnostics").removeRecursively();

    IntelligenceDiagnostics log;
    EXPECT_EQ(log.storagePath(), defaultPath);
    EXPECT_FALSE(QFile::exists(defaultPath)); // nothing is written before the first change

    const QDateTime before = QDateTime::currentDateTimeUtc();
    log.record(IntelligenceLogLevel::error, "recording", "Start failed · no display");
    log.waitForWrites();
    const QByteArray bytes = test::readAll(defaultPath);
    EXPECT_FALSE(bytes.contains('\n'));

    const QJsonObject stored = QJsonDocument::fromJson(bytes).object()["entries"].toArray().at(0).toObject();
    EXPECT_EQ(stored["id"].toString(), log.entries()[0].id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(stored["level"].toString(), "error");
    EXPECT_EQ(stored["operation"].toString(), "recording");
    EXPECT_EQ(stored["message"].toString(), "Start failed · no display");
    const double expectedSeconds = double(before.toMSecsSinceEpoch()) / 1000 - 978307200;
    EXPECT_NEAR(stored["date"].toDouble(), expectedSeconds, 5);
    EXPECT_FALSE(QJsonDocument::fromJson(bytes).object()["usage"].toObject().contains("lastUsedAt"));
}

TEST_F(IntelligenceDiagnosticsTest, CountsRequestsOutcomesAndSamples)
{
    IntelligenceDiagnostics log(path);
    int usageChanges = 0;
    QObject::connect(&log, &IntelligenceDiagnostics::usageChanged, [&] { ++usageChanges; });

    log.recordVisualSamples(0);
    log.recordVisualSamples(-2);
    EXPECT_EQ(usageChanges, 0);
    EXPECT_FALSE(QFile::exists(path));

    log.record(IntelligenceLogLevel::info, "planning", "Starting · 3 steps · model · host");
    EXPECT_FALSE(log.usage().lastUsedAt);

    log.recordRequestStarted(IntelligenceUsageOperation::planning);
    log.recordRequestCompleted(IntelligenceUsageOperation::planning, true);
    log.recordRequestStarted(IntelligenceUsageOperation::planning);
    log.recordRequestCompleted(IntelligenceUsageOperation::planning, false);
    log.recordRequestStarted(IntelligenceUsageOperation::connection);
    log.recordRequestCompleted(IntelligenceUsageOperation::connection, false);
    log.recordVisualSamples(3);

    const IntelligenceUsageSummary expected{.planningRequests = 2, .successfulPlanningRequests = 1,
                                            .failedPlanningRequests = 1, .connectionTests = 1,
                                            .successfulConnectionTests = 0, .failedConnectionTests = 1,
                                            .visualSamples = 3, .lastUsedAt = log.usage().lastUsedAt};
    EXPECT_EQ(log.usage(), expected);
    EXPECT_TRUE(log.usage().lastUsedAt);
    EXPECT_EQ(usageChanges, 7);
    log.waitForWrites();
    EXPECT_EQ(IntelligenceDiagnostics(path).usage(), log.usage());
}

TEST_F(IntelligenceDiagnosticsTest, CountersStopAtTheLargestValue)
{
    QJsonObject counters = usage();
    counters["visualSamples"] = std::numeric_limits<qint64>::max() - 1;
    writeFile(objectFile(0, counters));
    IntelligenceDiagnostics log(path);
    log.recordVisualSamples(3);
    EXPECT_EQ(log.usage().visualSamples, std::numeric_limits<std::int64_t>::max());
}

TEST_F(IntelligenceDiagnosticsTest, ClearingAndResettingDeleteTheFileOnlyWhenBothAreEmpty)
{
    {
        IntelligenceDiagnostics log(path);
        log.record(IntelligenceLogLevel::info, "recording", "line");
        log.clear();
        log.waitForWrites();
        EXPECT_FALSE(QFile::exists(path));
    }
    {
        IntelligenceDiagnostics log(path);
        log.record(IntelligenceLogLevel::info, "connection", "line");
        log.recordRequestStarted(IntelligenceUsageOperation::connection);
        log.clear();
        log.waitForWrites();
        EXPECT_EQ(fileObject()["entries"].toArray().size(), 0);
        EXPECT_EQ(fileObject()["usage"].toObject()["connectionTests"].toInteger(), 1);

        log.record(IntelligenceLogLevel::info, "connection", "line");
        log.resetUsage();
        log.waitForWrites();
        EXPECT_EQ(fileObject()["usage"].toObject(), usage());
        EXPECT_EQ(fileObject()["entries"].toArray().size(), 1);

        log.clear();
        log.resetUsage();
        log.waitForWrites();
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(IntelligenceDiagnosticsTest, NeverKeepsAnApiKey)
{
    const QString key = "sk-proj-Q7fT2mXw9LpA3nR8vK1z";
    IntelligenceDiagnostics log(path);
    log.record(IntelligenceLogLevel::error, "planning", "Failed · Incorrect API key provided: " + key + " · 412 ms");
    log.record(IntelligenceLogLevel::info, "connection",
               "Starting · gpt · https://proxy.example/v1?api_key=Zx81kQ2pLm&x=1 · token: Zx81kQ2pLm");

    log.waitForWrites();
    const QString file = QString::fromUtf8(test::readAll(path));
    for (const QString& secret : {key, QString("Zx81kQ2pLm")}) {
        EXPECT_FALSE(file.contains(secret));
        EXPECT_FALSE(messagesOf(log).join('\n').contains(secret));
    }
    EXPECT_EQ(log.entries()[0].message, "Failed · Incorrect API key provided: [redacted] · 412 ms");
}

TEST_F(IntelligenceDiagnosticsTest, CallsFromOtherThreadsChangeTheLogOnItsOwnThread)
{
    IntelligenceDiagnostics log(path);
    std::vector<bool> changedOnOwnThread;
    QObject::connect(&log, &IntelligenceDiagnostics::entriesChanged,
                     [&] { changedOnOwnThread.push_back(QThread::currentThread() == log.thread()); });

    std::unique_ptr<QThread> worker(QThread::create([&] {
        for (int i = 1; i <= 3; ++i)
            log.record(IntelligenceLogLevel::info, "visual.evidence", QString("line %1").arg(i));
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(QDeadlineTimer(10000)));
    ASSERT_TRUE(test::waitUntil([&] { return log.entries().size() == 3; }));
    EXPECT_EQ(messagesOf(log), (QStringList{"line 1", "line 2", "line 3"}));
    EXPECT_EQ(changedOnOwnThread, (std::vector<bool>{true, true, true}));
}

} // namespace
